/*
 * Decodes one character reference at a position in a byte block to UTF-8, together with its length
 * including the ";". Named references are found by binary search in a table sorted by name;
 * numeric ones are read in decimal or hexadecimal. A reference with no ";" inside the block, or
 * with an unknown name, decodes to nothing, and Walk then copies the "&" as text.
 */
#include "describers/TalHtmlEntities.h"

#include "describers/TalUtf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace TALHTMLRULES
{

namespace
{
// The longest name of the table ("CounterClockwiseContourIntegral") and more.
constexpr std::size_t MaxNameLength = 40;
// Digits beyond these make a value past Unicode anyway.
constexpr std::size_t MaxDigits = 16;

// What the HTML standard reads for the numeric references 128 to 159.
const char16_t Windows1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

int DigitValue(char c, bool hexadecimal)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hexadecimal && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hexadecimal && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

const char* TalHtmlEntities::FindNamed(std::string_view name)
{
    const Named* end = Table + TableSize;
    // lower_bound requires Table sorted in std::string_view byte order; case matters, so "amp" and
    // "AMP" are different keys.
    const Named* found = std::lower_bound(Table, end, name,
                                          [](const Named& entry, std::string_view key)
                                          { return std::string_view(entry.Name) < key; });
    return found != end && std::string_view(found->Name) == name ? found->Text : nullptr;
}

bool TalHtmlEntities::Decode(const char* block, std::size_t size, std::size_t at, std::string& text,
                             std::size_t& length)
{
    // At least one byte must follow the "&".
    if (at + 1 >= size || block[at] != '&')
        return false;
    if (block[at + 1] == '#')
        return DecodeNumber(block, size, at, text, length);
    std::size_t end = at + 1;
    // The name ends at the first character that is not a letter or digit, or after 40 of them; a
    // longer name then fails because a name character, not ";", follows.
    while (end < size && end - at <= MaxNameLength && IsNameCharacter(block[end]))
        ++end;
    // A ";" must follow the name at once and the name may not be empty: "&;" and "&amp " both give
    // false.
    if (end >= size || block[end] != ';' || end == at + 1)
        return false;
    const char* found = FindNamed(std::string_view(block + at + 1, end - at - 1));
    if (found == nullptr)
        return false;
    text = found;
    // For "&amp;" at 0, end is 4 and length is 5.
    length = end + 1 - at;
    return true;
}

bool TalHtmlEntities::DecodeNumber(const char* block, std::size_t size, std::size_t at,
                                   std::string& text, std::size_t& length)
{
    std::size_t i = at + 2;
    const bool hexadecimal = i < size && (block[i] == 'x' || block[i] == 'X');
    if (hexadecimal)
        ++i;
    const std::size_t first = i;
    std::uint64_t code = 0;
    while (i < size && DigitValue(block[i], hexadecimal) >= 0)
    {
        // From the seventeenth digit on, code is held at 0x110000, past Unicode, so long runs
        // cannot overflow and become U+FFFD.
        if (i - first < MaxDigits)
            code = code * (hexadecimal ? 16 : 10) +
                   static_cast<std::uint64_t>(DigitValue(block[i], hexadecimal));
        else
            code = 0x110000;
        ++i;
    }
    // At least one digit and a closing ";" are required: "&#;" and "&#x;" give false.
    if (i == first || i >= size || block[i] != ';')
        return false;
    // Zero, values past U+10FFFF and surrogates all become U+FFFD, the replacement character.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    else if (code >= 0x80 && code <= 0x9F)
        code = Windows1252[code - 0x80];
    text.clear();
    TALUTF8::Append(text, static_cast<char32_t>(code));
    // For "&#x41;" at 0, i stops at 5 on the ";", so length is 6.
    length = i + 1 - at;
    return true;
}

} // namespace TALHTMLRULES
