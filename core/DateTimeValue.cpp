/*
 * Converts between file times and a floating date-time value that counts days from 30 December
 * 1899, with the time of day as the fraction, and formats such values by a token format.
 * DaysFromCivil and FieldsOf are inverse conversions between calendar dates and day numbers.
 * FileTimeToLocalDateTime and NowAsDateTime go through localtime_r, so their results are local
 * time. FormatDateTimeText splits a value into fields once, then copies the format, replacing
 * tokens and unquoting literal text.
 */
#include "core/DateTimeValue.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace
{
constexpr std::int64_t MillisecondsPerDay = 86400000;

// Days from 1899-12-30 to a proleptic Gregorian date (Howard Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    // January and February count as months 11 and 12 of the year before, so the leap day is the
    // last day of the shifted year and needs no special case.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    // March becomes month 0 and (153 x m + 2) / 5 gives the days before a month, so April 1 yields
    // 31 + 1 - 1 = 31.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const std::int64_t daysSince1970 = era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
    return daysSince1970 + 25569; // 1970-01-01 is day 25569
}

struct Fields
{
    std::int64_t year;
    unsigned month, day, hour, minute, second, millisecond;
};

Fields FieldsOf(double value)
{
    // The integral part counts days (towards zero), the fraction is the time
    // of that day whatever the sign, as the stored form has always meant.
    const double days = std::trunc(value);
    std::int64_t time = std::llround(std::fabs(value - days) * MillisecondsPerDay);
    std::int64_t dayNumber = static_cast<std::int64_t>(days);
    // Rounding to milliseconds can reach a whole day: 0.9999999999 rounds to 86400000 ms, which
    // moves to the next day at 00:00:00.000 (one day further back for a negative value).
    if (time >= MillisecondsPerDay)
    {
        time -= MillisecondsPerDay;
        dayNumber += value < 0 ? -1 : 1;
    }
    // Day numbers are shifted to the same March-based count that DaysFromCivil uses, then decoded
    // by its inverse steps.
    std::int64_t z = dayNumber - 25569 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(z - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    Fields fields{};
    fields.day = dayOfYear - (153 * mp + 2) / 5 + 1;
    fields.month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the following civil year, undoing the shift made in
    // DaysFromCivil.
    fields.year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (fields.month <= 2);
    fields.hour = static_cast<unsigned>(time / 3600000);
    fields.minute = static_cast<unsigned>(time / 60000 % 60);
    fields.second = static_cast<unsigned>(time / 1000 % 60);
    fields.millisecond = static_cast<unsigned>(time % 1000);
    return fields;
}

void AppendNumber(std::string& out, std::int64_t number, int width)
{
    // By hand: an export formats three dates for each of a few hundred thousand rows.
    char digits[24];
    int count = 0;
    // Negating in unsigned arithmetic keeps even the most negative int64 representable.
    std::uint64_t magnitude =
        number < 0 ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
    do
    {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0)
        out += '-';
    // The width counts the sign: 7 at width 2 is 07, while -5 at width 2 stays -5.
    for (int pad = count + (number < 0 ? 1 : 0); pad < width; ++pad)
        out += '0';
    while (count > 0)
        out += digits[--count];
}

bool StartsWithNoCase(const std::string& text, std::size_t at, const char* token)
{
    for (std::size_t i = 0; token[i] != '\0'; ++i)
        if (at + i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[at + i])) != token[i])
            return false;
    return true;
}
} // namespace

double FileTimeToLocalDateTime(std::int64_t seconds, std::int64_t nanoseconds)
{
    const std::time_t unixTime = static_cast<std::time_t>(seconds);
    std::tm local{};
    // Seconds that do not fit time_t, a failed local conversion, or nanoseconds outside one second
    // all give 0.
    if (static_cast<std::int64_t>(unixTime) != seconds || localtime_r(&unixTime, &local) == nullptr)
        return 0;
    const std::int64_t millisecond = nanoseconds / 1000000;
    if (millisecond < 0 || millisecond > 999)
        return 0;
    const double date = static_cast<double>(DaysFromCivil(local.tm_year + 1900LL,
                                                          static_cast<unsigned>(local.tm_mon + 1),
                                                          static_cast<unsigned>(local.tm_mday)));
    // A leap second (tm_sec 60) stays within the day, as the stored form needs.
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    const double time = (local.tm_hour * 3600000.0 + local.tm_min * 60000.0 + second * 1000.0 +
                         static_cast<double>(millisecond)) /
                        MillisecondsPerDay;
    // Before 30 December 1899 the fraction still counts forward from midnight
    // (-1.25 is 29 December at 06:00), so it is taken away from the negative day.
    return date < 0 ? date - time : date + time;
}

double LocalDateTimeValue(std::int64_t year, unsigned month, unsigned day,
                          std::int64_t millisecondsOfDay)
{
    // The fraction is added to the day number, so 1970-01-01 with 43200000 ms gives 25569.5.
    return static_cast<double>(DaysFromCivil(year, month, day)) +
           static_cast<double>(millisecondsOfDay) / MillisecondsPerDay;
}

std::string FormatDateTimeText(double value, const std::string& format)
{
    if (!std::isfinite(value) || std::fabs(value) > 2958466.0) // beyond 9999-12-31
        return {};
    const Fields fields = FieldsOf(value);
    std::string out;
    std::size_t i = 0;
    while (i < format.size())
    {
        const char c = format[i];
        // Text in single or double quotes is copied without the quotes; an unclosed quote copies
        // the rest of the format.
        if (c == '\'' || c == '"')
        {
            const std::size_t end = format.find(c, i + 1);
            const std::size_t stop = end == std::string::npos ? format.size() : end;
            out.append(format, i + 1, stop - i - 1);
            i = end == std::string::npos ? stop : end + 1;
        }
        else if (StartsWithNoCase(format, i, "yyyy"))
            AppendNumber(out, fields.year, 4), i += 4;
        else if (StartsWithNoCase(format, i, "yy"))
            AppendNumber(out, fields.year % 100, 2), i += 2;
        else if (StartsWithNoCase(format, i, "mm"))
            AppendNumber(out, fields.month, 2), i += 2;
        else if (StartsWithNoCase(format, i, "m"))
            AppendNumber(out, fields.month, 1), i += 1;
        else if (StartsWithNoCase(format, i, "dd"))
            AppendNumber(out, fields.day, 2), i += 2;
        else if (StartsWithNoCase(format, i, "d"))
            AppendNumber(out, fields.day, 1), i += 1;
        else if (StartsWithNoCase(format, i, "hh"))
            AppendNumber(out, fields.hour, 2), i += 2;
        else if (StartsWithNoCase(format, i, "h"))
            AppendNumber(out, fields.hour, 1), i += 1;
        else if (StartsWithNoCase(format, i, "nn"))
            AppendNumber(out, fields.minute, 2), i += 2;
        else if (StartsWithNoCase(format, i, "n"))
            AppendNumber(out, fields.minute, 1), i += 1;
        else if (StartsWithNoCase(format, i, "ss"))
            AppendNumber(out, fields.second, 2), i += 2;
        else if (StartsWithNoCase(format, i, "s"))
            AppendNumber(out, fields.second, 1), i += 1;
        else if (StartsWithNoCase(format, i, "zzz"))
            AppendNumber(out, fields.millisecond, 3), i += 3;
        else
            out += c, i += 1;
    }
    return out;
}

std::string BuildDateTimeFormat(const std::string& dateFormat, const std::string& separator)
{
    std::string format;
    for (const char c : dateFormat)
    {
        // Quoting the separator keeps its letters from being read as tokens: dd/mm/yyyy with .
        // becomes dd'.'mm'.'yyyy hh':'nn':'ss.
        if (c == '/')
            format += "'" + separator + "'";
        else
            format += c;
    }
    return format + " hh':'nn':'ss";
}

double NowAsDateTime()
{
    timespec now{};
    // CLOCK_REALTIME gives wall-clock seconds since 1970, which FileTimeToLocalDateTime turns into
    // local time.
    clock_gettime(CLOCK_REALTIME, &now);
    return FileTimeToLocalDateTime(now.tv_sec, now.tv_nsec);
}
