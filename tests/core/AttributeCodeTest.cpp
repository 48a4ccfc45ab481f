/*
 * Checks how attribute bits become a five-digit code, how that code becomes a four-letter text,
 * and how per-flag choices become a pattern for the SQL LIKE operator. The code is 10000 plus one
 * digit per flag: read-only in the units, hidden in the tens, system in the hundreds and archive
 * in the thousands. The directory bit and the other bits leave the code unchanged.
 */
#include "core/AttributeCode.h"

#include <gtest/gtest.h>

TEST(AttributeCode, CodesFromAttributeBits)
{
    constexpr auto ReadOnly = TalFileAttributes::ReadOnly;
    constexpr auto Hidden = TalFileAttributes::Hidden;
    constexpr auto System = TalFileAttributes::System;
    constexpr auto Directory = TalFileAttributes::Directory;
    constexpr auto Archive = TalFileAttributes::Archive;
    const struct
    {
        std::uint32_t bits;
        std::int32_t code;
    } cases[] = {
        {0, 10000},
        {Directory, 10000}, // a folder with nothing else set
        {ReadOnly, 10001},
        {Hidden, 10010},
        {System, 10100},
        {Archive, 11000},
        {ReadOnly | Archive, 11001},
        {ReadOnly | Hidden | System | Archive | Directory, 11111},
        {0x80 | 0x100 | 0x800, 10000}, // normal, temporary, compressed: ignored
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(AttributesToCode(c.bits), c.code);
    }
}

TEST(AttributeCode, TextShowsEachFlagInItsPlace)
{
    const struct
    {
        std::int32_t code;
        const char* text;
    } cases[] = {
        {10000, "----"}, {11111, "rhsa"}, {11001, "r--a"}, {10110, "-hs-"},
        {10001, "r---"}, {11000, "---a"}, {10100, "--s-"}, {10010, "-h--"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(AttributeCodeToText(c.code), c.text);
    }
    // Every combination of the four flags survives the way through the code.
    for (std::uint32_t bits = 0; bits < 16; ++bits)
    {
        // Bits 0 to 2 of the counter are used directly as the read-only, hidden and system bits,
        // and bit 3 becomes 0x20. All 16 values therefore cover every combination, provided those
        // flags are 1, 2 and 4 and archive is 0x20.
        const std::uint32_t attributes = (bits & 7) | ((bits & 8) ? 0x20 : 0);
        const std::string text = AttributeCodeToText(AttributesToCode(attributes));
        EXPECT_EQ(text[0] == 'r', (bits & 1) != 0);
        EXPECT_EQ(text[1] == 'h', (bits & 2) != 0);
        EXPECT_EQ(text[2] == 's', (bits & 4) != 0);
        EXPECT_EQ(text[3] == 'a', (bits & 8) != 0);
    }
}

TEST(AttributeCode, PatternForTheSearchLikeOperator)
{
    // Arguments: read-only, hidden, system, archive; 1 set, 2 either, other clear.
    EXPECT_EQ(AttributePattern(1, 0, 0, 2), "1_001");
    EXPECT_EQ(AttributePattern(2, 2, 2, 2), "1____");
    EXPECT_EQ(AttributePattern(1, 1, 1, 1), "11111");
    EXPECT_EQ(AttributePattern(0, 3, -1, 0), "10000");
    EXPECT_EQ(AttributePattern(0, 1, 2, 0), "10_10");
}
