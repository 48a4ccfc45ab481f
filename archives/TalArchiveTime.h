#pragma once

#include <cstdint>

// The calendar fields of an archive entry's time, as the readers' Split helpers give them.
struct TalArchiveTimeFields
{
    std::uint16_t Year = 0;
    std::uint16_t Month = 0;
    std::uint16_t Day = 0;
    std::uint16_t Hour = 0;
    std::uint16_t Minute = 0;
    std::uint16_t Second = 0;
    std::uint16_t Millisecond = 0;
};

// Time conversions shared by the archive readers.
class TalArchiveTime
{
  public:
    // DOS date in the high 16 bits, DOS time in the low 16 bits; no time-zone
    // conversion (DOS times are local). A value that names no real day or
    // time gives all fields 0 (an unknown time) and false.
    static bool SplitDosDateTime(std::uint32_t dosDateTime, TalArchiveTimeFields& fields);
    // Seconds since 1970-01-01 UTC (signed, so times before 1970 work too) in
    // the machine's local time zone. A time the C library cannot convert
    // gives all fields 0 and false.
    static bool SplitUnixTime(std::int32_t unixTime, TalArchiveTimeFields& fields);
};
