#include "core/TalCatalogText.h"

#include <gtest/gtest.h>

// Every byte up to the blank goes, as for the typed names and comments; the
// search name once trimmed only blanks, tabs and line ends, so a pasted form
// feed or vertical tab stayed in its pattern.
TEST(TalCatalogText, TrimTakesEveryControlCharacterAndBlankAtBothEnds)
{
    const struct
    {
        std::string text, trimmed;
    } cases[] = {
        {"  a b  ", "a b"},
        {"\t\r\nname\r\n", "name"},
        {"\f\v*.txt\x01\x1f", "*.txt"},
        {std::string("\0x\0", 3), "x"},
        {" \x7f ", "\x7f"},
        {"\xc3\xa9t\xc3\xa9 ", "\xc3\xa9t\xc3\xa9"},
        {"   ", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TalCatalogText::Trim(c.text), c.trimmed) << c.text;
}

TEST(TalCatalogText, NullTextReadsEmpty)
{
    EXPECT_EQ(TalCatalogText::OrEmpty(nullptr), "");
    EXPECT_EQ(TalCatalogText::OrEmpty("Docs"), "Docs");
}
