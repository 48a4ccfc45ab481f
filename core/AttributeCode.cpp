/*
 * Converts attribute bits to five-digit codes, codes back to text, and search choices into LIKE
 * patterns. The leading 1 keeps every code five digits long, so a pattern can test each position.
 */
#include "core/AttributeCode.h"

std::int32_t AttributesToCode(std::uint32_t attributes)
{
    std::int32_t code = 0;
    if (attributes & TalFileAttributes::ReadOnly)
        code += 1;
    if (attributes & TalFileAttributes::Hidden)
        code += 10;
    if (attributes & TalFileAttributes::System)
        code += 100;
    if (attributes & TalFileAttributes::Archive)
        code += 1000;
    return code + 10000;
}

std::string AttributeCodeToText(std::int32_t code)
{
    std::string text = "----";
    // Digits are peeled from the highest down: 11001 leaves 1001, which sets a, and the remaining
    // 1 sets r.
    std::int32_t rest = code - 10000;
    if (rest >= 1000)
    {
        text[3] = 'a';
        rest -= 1000;
    }
    if (rest >= 100)
    {
        text[2] = 's';
        rest -= 100;
    }
    if (rest >= 10)
    {
        text[1] = 'h';
        rest -= 10;
    }
    if (rest >= 1)
        text[0] = 'r';
    return text;
}

namespace
{
char PatternCharacter(int choice)
{
    if (choice == 1)
        return '1';
    // In a LIKE pattern _ matches any one character, so either value of the flag passes.
    if (choice == 2)
        return '_';
    return '0';
}
} // namespace

std::string AttributePattern(int readOnly, int hidden, int system, int archive)
{
    std::string pattern = "1";
    pattern += PatternCharacter(archive);
    pattern += PatternCharacter(system);
    pattern += PatternCharacter(hidden);
    pattern += PatternCharacter(readOnly);
    return pattern;
}
