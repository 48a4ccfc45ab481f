/*
 * Tests TalFileTime's conversion of Unix seconds and nanoseconds to local days counted from 1899,
 * and Now against the system clock; it also checks TalFileAttributes codes and FromMode. ZoneScope
 * sets TZ per case, so the expected values follow that zone's rules.
 */
#include "platform/TalFileTime.h"

#include "platform/TalFileAttributes.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace
{
// Sets TZ for one test and puts the previous zone back.
class ZoneScope
{
  public:
    // The old TZ is copied into a string because setenv may invalidate the pointer getenv
    // returned; tzset makes the C library reread TZ.
    explicit ZoneScope(const char* zone)
    {
        const char* old = std::getenv("TZ");
        _m_Had = old != nullptr;
        if (_m_Had)
            _m_Old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    // Puts back the exact earlier state: an unset TZ is unset again, not set to an empty value.
    ~ZoneScope()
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
} // namespace

TEST(TalFileTime, ConvertsToDaysSince1899InLocalTime)
{
    struct Case
    {
        const char* zone;
        std::int64_t seconds;
        std::int64_t nanoseconds;
        double expected;
    };
    const double Day = 1.0;
    const double Hour = Day / 24;
    // Epoch 0 in UTC is day 25569, and each 86400 seconds is one day. 1256389509 is 14541 days
    // plus 47109 seconds (13:05:09), giving 40110 plus a fraction. The expected value keeps only
    // 123 ms; the remaining 0.456789 ms is about 5.3e-9 days, beyond the 1e-9 tolerance.
    // 1262304000 is exactly 14610 days, so 40179 at midnight UTC, and Berlin's winter time adds
    // one hour.
    const Case cases[] = {
        {"UTC", 0, 0, 25569},
        {"UTC", -86400, 0, 25568},
        // 24 October 2009 13:05:09.123 UTC
        {"UTC", 1256389509, 123456789,
         40110 + (13 * 3600000 + 5 * 60000 + 9 * 1000 + 123) / 86400000.0},
        // Summer time in Berlin adds two hours, winter time one.
        {"Europe/Berlin", 1256389509, 0, 40110 + 15 * Hour + (5 * 60 + 9) / 86400.0},
        {"Europe/Berlin", 1262304000, 0, 40179 + 1 * Hour},
        // The evening before 1970 in New York is still 31 December 1969.
        {"America/New_York", 0, 0, 25569 - 5 * Hour},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(std::string(item.zone) + " " + std::to_string(item.seconds));
        // Inside the loop, so each case gets its own zone and the earlier one returns after it.
        ZoneScope zone(item.zone);
        EXPECT_NEAR(TalFileTime::ToLocalDateTime(item.seconds, item.nanoseconds), item.expected,
                    1e-9);
    }
}

TEST(TalFileTime, NowIsToday)
{
    const double now = TalFileTime::Now();
    const double fromClock = TalFileTime::ToLocalDateTime(std::time(nullptr), 0);
    // Two seconds, expressed in days, allows the clock to tick between the two reads.
    EXPECT_NEAR(now, fromClock, 2.0 / 86400);
}

TEST(TalFileAttributes, CodesAndModes)
{
    // Codes are five-digit numbers from 10000; Directory alone gives 10000, the same as no bits,
    // so it adds no digit, and 0x3F gives 11111, each digit at most 1.
    EXPECT_EQ(TalFileAttributes::ToCode(0), 10000);
    EXPECT_EQ(TalFileAttributes::ToCode(TalFileAttributes::Directory), 10000);
    EXPECT_EQ(TalFileAttributes::ToCode(TalFileAttributes::ReadOnly | TalFileAttributes::Archive),
              11001);
    EXPECT_EQ(TalFileAttributes::ToCode(0x3F), 11111);

    struct Case
    {
        std::uint32_t mode;
        const char* name;
        std::uint32_t bits;
    };
    const Case cases[] = {
        {S_IFREG | 0644, "a.txt", 0},
        {S_IFREG | 0444, "a.txt", TalFileAttributes::ReadOnly},
        {S_IFREG | 0644, ".hidden", TalFileAttributes::Hidden},
        {S_IFDIR | 0755, "dir", TalFileAttributes::Directory},
        {S_IFDIR | 0555, ".git",
         TalFileAttributes::Directory | TalFileAttributes::Hidden | TalFileAttributes::ReadOnly},
        {S_IFLNK | 0777, "link", TalFileAttributes::System},
        {S_IFIFO | 0600, "fifo", TalFileAttributes::System},
        {S_IFSOCK | 0755, "sock", TalFileAttributes::System},
        {S_IFCHR | 0620, "tty", TalFileAttributes::System},
        {S_IFBLK | 0660, "sda", TalFileAttributes::System},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(TalFileAttributes::FromMode(item.mode, item.name), item.bits);
    }
}
