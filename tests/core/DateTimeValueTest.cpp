/*
 * Checks the conversion of Unix file times to a local day count, where day 0 is 1899-12-30 and the
 * fraction is the time of day. It also covers formatting such values with yyyy, mm, dd, hh, nn, ss
 * and zzz tokens plus quoted literals, building that format from date settings, and building
 * values from calendar parts. TimeZone fixes TZ for one scope, so results do not depend on the
 * machine's zone.
 */
#include "core/DateTimeValue.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

namespace
{
// Switches the process time zone for one test and back.
class TimeZone
{
  public:
    explicit TimeZone(const char* zone)
    {
        // The previous TZ is saved, or its absence noted, so the destructor can restore exactly
        // that. tzset makes the C library read the new zone at once.
        const char* old = std::getenv("TZ");
        _m_Had = old != nullptr;
        if (_m_Had)
            _m_Old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone()
    {
        if (_m_Had)
            setenv("TZ", _m_Old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    bool _m_Had = false;
    std::string _m_Old;
};

constexpr std::int64_t Oct24_2009_130509 = 1256389509; // 2009-10-24 13:05:09 UTC
} // namespace

TEST(DateTimeValue, FileTimesBecomeLocalDaysSince1899)
{
    TimeZone utc("UTC");
    // 25569 is the number of days from 1899-12-30 to 1970-01-01.
    EXPECT_DOUBLE_EQ(FileTimeToLocalDateTime(0), 25569.0); // 1970-01-01
    // The second argument is nanoseconds: 250000000 gives 250 ms, added as 250/86400000 of a day
    // to day 40110.
    const double value = FileTimeToLocalDateTime(Oct24_2009_130509, 250000000);
    EXPECT_DOUBLE_EQ(value,
                     40110.0 + (13 * 3600000.0 + 5 * 60000.0 + 9 * 1000.0 + 250.0) / 86400000.0);
    // Before 1970 and before 1899.
    EXPECT_DOUBLE_EQ(FileTimeToLocalDateTime(-2209161600), 0.0); // 1899-12-30
    EXPECT_DOUBLE_EQ(FileTimeToLocalDateTime(-2209248000), -1.0);
    // Before day 0, the whole part counts days back and the time of day is subtracted: six hours
    // into 1899-12-29 is -1 - 0.25.
    EXPECT_DOUBLE_EQ(FileTimeToLocalDateTime(-2209248000 + 6 * 3600), -1.25);
    {
        TimeZone berlin("Europe/Berlin"); // summer time: two hours ahead of UTC
        EXPECT_EQ(
            FormatDateTimeText(FileTimeToLocalDateTime(Oct24_2009_130509), "yyyy-mm-dd hh:nn:ss"),
            "2009-10-24 15:05:09");
    }
}

TEST(DateTimeValue, ImpossibleFileTimeGivesZero)
{
    // A nanosecond part of 2000000000, which is over one second, and a time too large to convert
    // both give 0, the unknown time.
    EXPECT_EQ(FileTimeToLocalDateTime(0, 2000000000), 0.0);
    EXPECT_EQ(FileTimeToLocalDateTime(INT64_MAX), 0.0);
}

TEST(DateTimeValue, FormatFollowsTheSettings)
{
    TimeZone utc("UTC");
    const double value = FileTimeToLocalDateTime(Oct24_2009_130509);
    const struct
    {
        const char* dateFormat;
        const char* separator;
        const char* format;
        const char* text;
    } cases[] = {
        {"yyyy/mm/dd", ".", "yyyy'.'mm'.'dd hh':'nn':'ss", "2009.10.24 13:05:09"},
        {"dd/mm/yyyy", ".", "dd'.'mm'.'yyyy hh':'nn':'ss", "24.10.2009 13:05:09"},
        {"mm/dd/yyyy", "-", "mm'-'dd'-'yyyy hh':'nn':'ss", "10-24-2009 13:05:09"},
        {"yyyy/mm/dd", "/", "yyyy'/'mm'/'dd hh':'nn':'ss", "2009/10/24 13:05:09"},
        {"", "", " hh':'nn':'ss", " 13:05:09"}, // settings rows missing
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        // The date format's slashes become the quoted separator, and a quoted hh:nn:ss follows
        // after a space. Empty settings leave only that time part.
        const std::string format = BuildDateTimeFormat(c.dateFormat, c.separator);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(FormatDateTimeText(value, format), c.text);
    }
}

TEST(DateTimeValue, FormatEdgeCases)
{
    const std::string format = "yyyy'.'mm'.'dd hh':'nn':'ss";
    EXPECT_EQ(FormatDateTimeText(0, format), "1899.12.30 00:00:00"); // unknown time
    EXPECT_EQ(FormatDateTimeText(-1.25, format), "1899.12.29 06:00:00");
    EXPECT_EQ(FormatDateTimeText(36526.5, format), "2000.01.01 12:00:00");
    EXPECT_EQ(FormatDateTimeText(36891, format), "2000.12.31 00:00:00"); // leap year
    // Half a millisecond before midnight rounds into the next day, not to 24:00:00.
    EXPECT_EQ(FormatDateTimeText(36526.0 - 0.4 / 86400000.0, format), "2000.01.01 00:00:00");
    // Single letters print without padding, yy keeps two digits, zzz prints milliseconds, and
    // double-quoted text is copied as it is.
    EXPECT_EQ(FormatDateTimeText(36526.75, "d/m/yy h:n:s.zzz \"hh\""), "1/1/00 18:0:0.000 hh");
    EXPECT_EQ(FormatDateTimeText(1e300, format), "");
}

TEST(DateTimeValue, LocalCalendarValuesFormatBack)
{
    EXPECT_EQ(LocalDateTimeValue(1899, 12, 30, 0), 0.0);
    // 1900-01-01 is day 2, and 43200000 ms, twelve hours, adds 0.5.
    EXPECT_EQ(LocalDateTimeValue(1900, 1, 1, 43200000), 2.5);
    const double value = LocalDateTimeValue(2009, 10, 24, (13 * 3600 + 5 * 60 + 9) * 1000);
    EXPECT_EQ(FormatDateTimeText(value, "yyyy'.'mm'.'dd hh':'nn':'ss"), "2009.10.24 13:05:09");
}
