/*
 * Checks SizeToText's six formats for a byte count: 0 is empty, 1 is bytes with group separators,
 * 2 and 3 are KiB and 4 and 5 are MiB, each pair without and with grouping. Values have at most
 * two decimals, with trailing zeros dropped, and any other format gives empty text. Separators
 * come from the given QLocale or from the default one.
 */
#include "core/SizeText.h"

#include <QLocale>
#include <gtest/gtest.h>

TEST(SizeText, AllSixFormatsInAnEnglishLocale)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const struct
    {
        std::int64_t size;
        const char* expected[6];
    } cases[] = {
        {1023, {"", "1,023", "1", "1", "0", "0"}},
        {2048, {"", "2,048", "2", "2", "0", "0"}},
        {1536, {"", "1,536", "1.5", "1.5", "0", "0"}},
        {1234567, {"", "1,234,567", "1205.63", "1,205.63", "1.18", "1.18"}},
        {0, {"", "0", "0", "0", "0", "0"}},
        {5368709120LL, {"", "5,368,709,120", "5242880", "5,242,880", "5120", "5,120"}},
        {-1536, {"", "-1,536", "-1.5", "-1.5", "0", "0"}},
    };
    // For 1234567 bytes, 1234567 / 1024 = 1205.63 KiB and 1234567 / 1048576 = 1.18 MiB. 1023 bytes
    // round to 1 KiB, and -1536 bytes give -1.5 KiB but 0 MiB.
    for (const auto& c : cases)
        for (int format = 0; format < 6; ++format)
        {
            SCOPED_TRACE(std::to_string(c.size) + " in format " + std::to_string(format));
            EXPECT_EQ(SizeToText(format, c.size, english), c.expected[format]);
        }
    EXPECT_EQ(SizeToText(6, 1234567, english), "");
    EXPECT_EQ(SizeToText(-1, 1234567, english), "");
}

TEST(SizeText, SeparatorsFollowTheLocale)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(SizeToText(1, 1234567, german), "1.234.567");
    EXPECT_EQ(SizeToText(2, 1234567, german), "1205,63");
    EXPECT_EQ(SizeToText(3, 1234567, german), "1.205,63");
    EXPECT_EQ(SizeToText(2, 1536, german), "1,5");
    EXPECT_EQ(SizeToText(3, 2048, german), "2");
    // The one-argument form uses the process's locale.
    QLocale::setDefault(german);
    EXPECT_EQ(SizeToText(3, 1234567), "1.205,63");
    // The default locale is process-wide, so it is set back to C for the tests that follow.
    QLocale::setDefault(QLocale::c());
}

TEST(SizeText, PlainText)
{
    EXPECT_EQ(PlainSizeText(0), "0");
    EXPECT_EQ(PlainSizeText(1234567), "1234567");
    EXPECT_EQ(PlainSizeText(-42), "-42");
    EXPECT_EQ(PlainSizeText(INT64_MAX), "9223372036854775807");
}
