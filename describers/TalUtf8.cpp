/*
 * Converts text to UTF-8 and trims heads cut at a byte limit. Append encodes one code point, and
 * the surrogate helpers pair UTF-16 units for FromUtf16, which passes every decoded unit through
 * Append. CompleteLength walks sequences with Utf8SequenceLength to decide whether the last bytes
 * are an unfinished character.
 */
#include "describers/TalUtf8.h"

#include "core/Utf8Text.h"

namespace TALUTF8
{

void Append(std::string& out, char32_t codePoint)
{
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        codePoint = Replacement;
    if (codePoint < 0x80)
        out += static_cast<char>(codePoint);
    else if (codePoint < 0x800)
    {
        // Two bytes cover U+0080 to U+07FF: U+00E9 gives 0xC0|0x03 and 0x80|0x29, that is C3 A9.
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else if (codePoint < 0x10000)
    {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

bool IsHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

char32_t CombineSurrogates(char32_t high, char32_t low)
{
    // Ten bits come from each half: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

std::size_t CompleteLength(std::string_view text, std::string_view following)
{
    std::size_t at = 0;
    while (at < text.size())
    {
        const std::size_t length = Utf8SequenceLength(text, at);
        if (length == 0)
            break;
        at += length;
    }
    // Every sequence was complete, so nothing was cut.
    if (at == text.size())
        return at;
    const std::size_t tail = text.size() - at;
    std::string joined(text.substr(at));
    joined += following.substr(0, 3);
    // Three following bytes are enough to finish any sequence. If the tail is E2 82 and following
    // starts with AC, the joined sequence is 3 bytes, more than the 2-byte tail, so the text ends
    // before it; otherwise the whole length is kept.
    return Utf8SequenceLength(joined, 0) > tail ? at : text.size();
}

std::string FromUtf16(std::string_view bytes, bool bigEndian)
{
    std::string out;
    out.reserve(bytes.size());
    const std::size_t units = bytes.size() / 2;
    const auto unitAt = [&](std::size_t u)
    {
        const auto first = static_cast<unsigned char>(bytes[2 * u]);
        const auto second = static_cast<unsigned char>(bytes[2 * u + 1]);
        // The byte order decides which byte is high: 3D D8 read little-endian is D83D.
        return static_cast<char32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    for (std::size_t u = 0; u < units; ++u)
    {
        const char32_t unit = unitAt(u);
        // A pair is taken only when the next unit is a low surrogate, and both units are then
        // consumed.
        if (IsHighSurrogate(unit) && u + 1 < units && IsLowSurrogate(unitAt(u + 1)))
        {
            Append(out, CombineSurrogates(unit, unitAt(u + 1)));
            ++u;
        }
        else if (IsHighSurrogate(unit) && u + 1 == units)
            break; // the first half of a pair that a limit cut off
        else
            Append(out, unit); // a lone surrogate becomes U+FFFD
    }
    return out;
}

} // namespace TALUTF8
