/*
 * Turns stored catalog text into text the XML and HTML output can embed. Value converts to UTF-8;
 * with escape it also trims and replaces markup characters by entities. Representable then
 * replaces what XML 1.0 cannot hold. CData runs Value and splits any "]]>".
 */
#include "export/TalXmlText.h"

#include "core/Utf8Text.h"

namespace
{
const char* const Replacement = "\xEF\xBF\xBD";

// Bytes 0x00 to 0x1F other than tab, LF and CR, and the UTF-8 forms of U+FFFE
// and U+FFFF, replaced; the text is valid UTF-8 already.
std::string Representable(std::string text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
        {
            out += Replacement;
            continue;
        }
        // U+FFFE and U+FFFF are EF BF BE and EF BF BF, and masking the last byte with 0xFE matches
        // both. The i + 2 < size test keeps both following bytes inside the text.
        if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE)
        {
            out += Replacement;
            i += 2;
            continue;
        }
        out += static_cast<char>(c);
    }
    return out;
}

std::string Trimmed(std::string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    // Bytes up to 0x20 count as blanks. Bytes of multi-byte UTF-8 characters are all 0x80 or more,
    // so they are never trimmed.
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    return std::string(text.substr(first, last - first));
}
} // namespace

std::string TalXmlText::Escape(std::string_view text)
{
    return EscapeMarkup(text, true);
}

std::string TalXmlText::EscapeMarkup(std::string_view text, bool apostrophe)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += apostrophe ? "&apos;" : "'";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string TalXmlText::Value(std::string_view stored, bool escape)
{
    std::string text = Utf8Text(stored);
    // Trimming before Representable means control characters at the ends are dropped, while those
    // inside become U+FFFD. Without escape nothing is trimmed.
    if (escape)
        text = Escape(Trimmed(text));
    return Representable(std::move(text));
}

std::string TalXmlText::CData(std::string_view stored, bool escape)
{
    const std::string text = Value(stored, escape);
    std::string out;
    std::size_t start = 0;
    // For "a]]>b", at is 1: "a]]" and "]]><![CDATA[" are appended and start moves to 3, leaving
    // ">b". The first section closes after "a]]" and a new one opens before ">b".
    for (std::size_t at = text.find("]]>"); at != std::string::npos; at = text.find("]]>", start))
    {
        out.append(text, start, at + 2 - start);
        out += "]]><![CDATA[";
        start = at + 2;
    }
    out.append(text, start, std::string::npos);
    return out;
}
