#include "describers/TalPdfString.h"

#include "core/Utf8Text.h"
#include "describers/TalUtf8.h"

#include <cstdint>
#include <cstring>

namespace TALPDFSTRING
{

namespace
{
constexpr std::size_t MaxToken = 31;
constexpr std::size_t MaxValue = 4096;

bool IsOctal(char c)
{
    return c >= '0' && c <= '7';
}

// The byte of a backslash escape; any other character stands for itself.
char EscapedByte(char c)
{
    switch (c)
    {
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    default:
        return c;
    }
}

// PDFDocEncoding where it differs from Latin-1: 0x18 to 0x1F and 0x7F to 0xA0.
// The codes it leaves undefined (0x7F, 0x9F) give U+FFFD.
const char16_t PdfDocLow[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
const char16_t PdfDocHigh[34] = {
    0xFFFD, 0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
    0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152,
    0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0xFFFD, 0x20AC};

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool TalPdfString::IsWhite(char c)
{
    return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool TalPdfString::IsDelimiter(char c)
{
    return c != '\0' && std::strchr("()<>[]{}/%", c) != nullptr;
}

std::string TalPdfString::Decode(const std::string& text, std::size_t at, std::size_t& resume,
                                 const std::function<std::string(const std::string&)>& decrypt)
{
    const std::string bytes = Bytes(text, at, resume);
    // Line breaks and form feeds are not kept in a one-line value; a zero byte
    // would end the whole description as the caller sees it.
    std::string kept;
    for (char c : TextToUtf8(decrypt ? decrypt(bytes) : bytes))
        if (c != '\0' && c != '\n' && c != '\r' && c != '\f')
            kept += c;
    return kept;
}

std::string TalPdfString::Bytes(const std::string& text, std::size_t at, std::size_t& resume)
{
    std::size_t p = at;
    while (p < text.size() && (!IsDelimiter(text[p]) || text[p] == '/'))
        ++p;
    resume = p;
    // Anything but a string (an indirect reference, a number) is passed over:
    // the next string in the dictionary is taken, as the value's decoder always did.
    if (p >= text.size() || (text[p] != '(' && text[p] != '<'))
        return {};
    const bool hex = text[p] == '<';
    ++p;

    std::string out;
    auto put = [&out](char c)
    {
        if (out.size() < MaxValue)
            out += c;
    };
    if (hex)
    {
        int high = -1;
        for (; p < text.size() && !IsDelimiter(text[p]); ++p)
        {
            const int digit = HexValue(text[p]);
            if (digit < 0)
                continue; // white space, or damage, between the digits means nothing
            if (high < 0)
                high = digit;
            else
            {
                put(static_cast<char>(high * 16 + digit));
                high = -1;
            }
        }
        // An odd last digit is followed by 0, unless the dictionary's text was
        // cut inside the string: then the digit is half a byte of more text.
        if (high >= 0 && p < text.size())
            put(static_cast<char>(high * 16));
    }
    else
    {
        // Balanced parentheses belong to the string; only the unbalanced ")"
        // ends it. Other delimiters ("/", "%", "<", "[") are ordinary text here.
        int depth = 0;
        for (; p < text.size(); ++p)
        {
            const char c = text[p];
            if (c == ')' && depth == 0)
                break;
            if (c != '\\')
            {
                depth += c == '(' ? 1 : c == ')' ? -1 : 0;
                put(c);
                continue;
            }
            if (++p >= text.size())
                break;
            const char e = text[p];
            if (IsOctal(e))
            {
                unsigned value = static_cast<unsigned>(e - '0');
                for (int more = 0; more < 2 && p + 1 < text.size() && IsOctal(text[p + 1]); ++more)
                    value = value * 8 + static_cast<unsigned>(text[++p] - '0');
                put(static_cast<char>(value & 0xFF));
            }
            else if (e == '\r' || e == '\n')
            {
                if (e == '\r' && p + 1 < text.size() && text[p + 1] == '\n')
                    ++p; // a line continued after a backslash
            }
            else
                put(EscapedByte(e));
        }
    }
    resume = p;
    return out;
}

std::string TalPdfString::TextToUtf8(const std::string& bytes)
{
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && ((at(0) == 0xFE && at(1) == 0xFF) || (at(0) == 0xFF && at(1) == 0xFE)))
    {
        std::string text = TALUTF8::FromUtf16(std::string_view(bytes).substr(2), at(0) == 0xFE);
        // A language mark (ESC, a language code, ESC) is no text.
        for (std::size_t escape = text.find('\x1B'); escape != std::string::npos;
             escape = text.find('\x1B', escape))
        {
            const std::size_t close = text.find('\x1B', escape + 1);
            text.erase(escape, close == std::string::npos ? 1 : close + 1 - escape);
        }
        return text;
    }
    std::size_t first = 0;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
    {
        if (IsValidUtf8(std::string_view(bytes).substr(3)))
            return bytes.substr(3);
        first = 3; // a broken UTF-8 string is read byte by byte, without its mark
    }
    std::string text;
    for (std::size_t i = first; i < bytes.size(); ++i)
    {
        const unsigned char c = at(i);
        if (c >= 0x18 && c <= 0x1F)
            TALUTF8::Append(text, PdfDocLow[c - 0x18]);
        else if (c >= 0x7F && c <= 0xA0)
            TALUTF8::Append(text, PdfDocHigh[c - 0x7F]);
        else
            TALUTF8::Append(text, c);
    }
    return text;
}

std::string TalPdfString::FormatDate(const std::string& value)
{
    std::size_t p = value.compare(0, 2, "D:") == 0 ? 2 : 0;
    std::string out = value.substr(p, 4);
    p += 4;
    static const char* const Separators = "-- ::";
    for (int part = 0; part < 5 && p < value.size(); ++part, p += 2)
    {
        out += Separators[part];
        out += value.substr(p, 2);
    }
    return out;
}

std::string TalPdfString::Field(const std::string& text, std::size_t at, int index)
{
    std::size_t p = at;
    for (int field = 1; p < text.size(); ++field)
    {
        while (p < text.size() && IsWhite(text[p]))
            ++p;
        const std::size_t start = p;
        while (p < text.size() && !IsWhite(text[p]))
            ++p;
        if (p == start)
            break;
        if (field == index)
            return text.substr(start, p - start < MaxToken ? p - start : MaxToken);
    }
    return {};
}

std::int64_t TalPdfString::Number(const std::string& token)
{
    std::size_t p = 0;
    const bool negative = !token.empty() && token[0] == '-';
    if (negative)
        p = 1;
    std::int64_t value = 0;
    for (; p < token.size() && token[p] >= '0' && token[p] <= '9'; ++p)
    {
        if (value > (INT64_MAX - 9) / 10)
            return -1;
        value = value * 10 + (token[p] - '0');
    }
    return negative ? -value : value;
}

} // namespace TALPDFSTRING
