#pragma once

#include <cstdint>

// File times as the catalogs store them: days since 30 December 1899 00:00
// in local time, the time of day as the fraction, to the millisecond.
class TalFileTime
{
  public:
    // A time in seconds and nanoseconds since 1970-01-01 UTC; 0 when the
    // local calendar cannot represent it.
    static double ToLocalDateTime(std::int64_t seconds, std::int64_t nanoseconds);
    // The local date-time value of this moment.
    static double Now();
};
