/*
 * Turns DOS and Unix archive time stamps into calendar fields. The DOS split unpacks bit fields
 * and checks each against the real calendar. The Unix split hands the value to localtime_r.
 */
#include "archives/TalArchiveTime.h"

#include <ctime>

namespace
{

bool IsLeapYear(unsigned year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned DaysInMonth(unsigned year, unsigned month)
{
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month must already be 1 to 12, because the table is indexed with month - 1. The leap rule is
    // divisible by 400, or by 4 but not by 100.
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

} // namespace

bool TalArchiveTime::SplitDosDateTime(std::uint32_t dosDateTime, TalArchiveTimeFields& fields)
{
    fields = {};
    const unsigned date = dosDateTime >> 16;
    const unsigned time = dosDateTime & 0xFFFF;
    // Date bits 9-15 count years from 1980, bits 5-8 hold the month and bits 0-4 the day. Time
    // bits 11-15 hold the hour, 5-10 the minute and 0-4 two-second units. Time 0x8C4F gives 17, 34
    // and 2*15 = 30 seconds.
    const unsigned year = 1980 + (date >> 9);
    const unsigned month = (date >> 5) & 0x0F;
    const unsigned day = date & 0x1F;
    const unsigned hour = time >> 11;
    const unsigned minute = (time >> 5) & 0x3F;
    const unsigned second = 2 * (time & 0x1F);
    // The fields can hold impossible values, such as month 13-15, hour up to 31, minute up to 63
    // or second 62. A zero date word has month 0 and is refused here.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return false;
    fields.Year = static_cast<std::uint16_t>(year);
    fields.Month = static_cast<std::uint16_t>(month);
    fields.Day = static_cast<std::uint16_t>(day);
    fields.Hour = static_cast<std::uint16_t>(hour);
    fields.Minute = static_cast<std::uint16_t>(minute);
    fields.Second = static_cast<std::uint16_t>(second);
    return true;
}

bool TalArchiveTime::SplitUnixTime(std::int32_t unixTime, TalArchiveTimeFields& fields)
{
    fields = {};
    // The signed 32-bit value is widened to time_t before the conversion.
    const std::time_t when = unixTime;
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr)
        return false;
    fields.Year = static_cast<std::uint16_t>(local.tm_year + 1900);
    fields.Month = static_cast<std::uint16_t>(local.tm_mon + 1);
    fields.Day = static_cast<std::uint16_t>(local.tm_mday);
    fields.Hour = static_cast<std::uint16_t>(local.tm_hour);
    fields.Minute = static_cast<std::uint16_t>(local.tm_min);
    // A leap second shows as 60; the catalog's date-time has no room for it.
    fields.Second = static_cast<std::uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    return true;
}
