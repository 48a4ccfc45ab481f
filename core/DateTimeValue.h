#pragma once

#include <cstdint>
#include <string>

// Date-time values as the catalogs store them: days since 30 December 1899
// 00:00 with the time of day as the fraction, in local time; 0 means unknown.

// A file time (seconds and nanoseconds since 1970 in UTC, as stat reports it)
// as a local date-time value, to the millisecond; 0 when the system cannot
// convert it.
double FileTimeToLocalDateTime(std::int64_t seconds, std::int64_t nanoseconds = 0);

// The current local date and time as a value, for the creation times a catalog stamps.
double NowAsDateTime();

// The value of a local calendar date and time of day (milliseconds since midnight).
double LocalDateTimeValue(std::int64_t year, unsigned month, unsigned day,
                          std::int64_t millisecondsOfDay);

// The value written with a format in which yyyy, yy, mm, m, dd, d, hh, h, nn,
// n, ss, s and zzz stand for the date and time fields (24-hour clock) and text
// in single or double quotes is copied as it is.
std::string FormatDateTimeText(double value, const std::string& format);

// The display format made of the settings "DateFormat" and "DateSeparator":
// every "/" of the date format becomes the quoted separator, and the time
// follows: yyyy/mm/dd with "." gives yyyy'.'mm'.'dd hh':'nn':'ss.
std::string BuildDateTimeFormat(const std::string& dateFormat, const std::string& separator);
