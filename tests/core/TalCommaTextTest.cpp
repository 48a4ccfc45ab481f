/*
 * Checks that TalCommaText turns a list of items into one comma-separated text and back. Join
 * quotes an item only when it needs quotes. Split reads quoted and bare items and also breaks at
 * unquoted blanks. Value looks an item up by the name before its first equals sign, ignoring case.
 */
#include "core/TalCommaText.h"

#include <gtest/gtest.h>

TEST(TalCommaText, QuotesOnlyItemsThatNeedIt)
{
    struct Case
    {
        std::vector<std::string> items;
        std::string text;
    };
    const Case cases[] = {
        {{"a=1", "b=2"}, "a=1,b=2"},
        {{"Name=two words"}, "\"Name=two words\""},
        {{"a,b", "say \"hi\"", "tab\there"}, "\"a,b\",\"say \"\"hi\"\"\",\"tab\there\""},
        {{"x=", "", "y"}, "x=,,y"},
        {{""}, "\"\""},
        {{}, ""},
    };
    // Each case is checked both ways, so Join's text must read back as the same list; a lone empty
    // item is quoted so that it reads back as one item, while an empty list joins to nothing.
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.text);
        EXPECT_EQ(TalCommaText::Join(item.items), item.text);
        EXPECT_EQ(TalCommaText::Split(item.text), item.items);
    }
}

TEST(TalCommaText, ReadingSplitsAtUnquotedBlanksToo)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"a b,c", {"a", "b", "c"}},
        {"  a ,  b  ", {"a", "b"}},
        {"a,", {"a", ""}},
        {"\"a, b\" c", {"a, b", "c"}},
        {"\"unfinished, quote", {"unfinished, quote"}},
        {"\"x\"y", {"x", "y"}},
        {"   ", {}},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.text);
        EXPECT_EQ(TalCommaText::Split(item.text), item.items);
    }
}

TEST(TalCommaText, ValueFindsTheFirstItemOfThatName)
{
    const std::vector<std::string> items = {"TextLines=10", "textlines=99", "Bare",
                                            "Empty=", "Eq=a=b"};
    EXPECT_EQ(TalCommaText::Value(items, "TextLines"), "10");
    EXPECT_EQ(TalCommaText::Value(items, "TEXTLINES"), "10");
    EXPECT_EQ(TalCommaText::Value(items, "Eq"), "a=b");
    EXPECT_EQ(TalCommaText::Value(items, "Empty"), "");
    EXPECT_EQ(TalCommaText::Value(items, "Bare"), "");
    EXPECT_EQ(TalCommaText::Value(items, "Missing"), "");
}
