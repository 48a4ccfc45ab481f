/*
 * Checks the UTF-8 helpers in three ways: IsValidUtf8 against a table of accepted and rejected
 * byte strings, Utf8SequenceLength at chosen offsets in one mixed string, and Utf8Text on both
 * invalid and valid input.
 */
#include "core/Utf8Text.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
struct Case
{
    const char* What;
    std::string Bytes;
    bool Valid;
};

// The archive readers, the describers and the outputs all judge by this one
// function, so the borders of UTF-8 are pinned here.
TEST(Utf8TextTest, JudgesTheBordersOfUtf8)
{
    const Case cases[] = {
        {"ASCII", "plain.txt", true},
        {"empty", "", true},
        {"two bytes", "\xC3\xA9t\xC3\xA9", true},
        {"three bytes", "\xE2\x82\xAC", true},
        {"four bytes", "\xF0\x9F\x98\x80", true},
        {"last code point", "\xF4\x8F\xBF\xBF", true},
        {"Latin-1", "caf\xE9", false},
        {"overlong two bytes", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"overlong four bytes", "\xF0\x80\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cut sequence", "\xE2\x82", false},
        {"lone continuation", "\x80", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUtf8(c.Bytes), c.Valid) << c.What;
}

TEST(Utf8TextTest, SequenceLengthAtAnOffset)
{
    // The layout is 'a' at 0, a two-byte sequence at 1-2, a three-byte one at 3-5, a four-byte one
    // at 6-9, and a lone 0xFF at 10, so the string is 11 bytes long.
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF";
    EXPECT_EQ(Utf8SequenceLength(text, 0), 1u);
    EXPECT_EQ(Utf8SequenceLength(text, 1), 2u);
    EXPECT_EQ(Utf8SequenceLength(text, 3), 3u);
    EXPECT_EQ(Utf8SequenceLength(text, 6), 4u);
    // Offset 10 holds 0xFF, which never starts a sequence, and offset 11 is the end of the string;
    // both give 0.
    EXPECT_EQ(Utf8SequenceLength(text, 10), 0u);
    EXPECT_EQ(Utf8SequenceLength(text, 11), 0u);
}

TEST(Utf8TextTest, LatinOneIsReadAsLatinOne)
{
    // "caf\xE9" is not valid UTF-8, so each byte is taken as Latin-1 and 0xE9 becomes C3 A9, while
    // already valid input passes through unchanged.
    EXPECT_EQ(Utf8Text("caf\xE9"), "caf\xC3\xA9");
    EXPECT_EQ(Utf8Text("caf\xC3\xA9"), "caf\xC3\xA9");
}
} // namespace
