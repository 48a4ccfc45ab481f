#include "platform/TalFileTime.h"

#include <ctime>

namespace
{
constexpr std::int64_t SecondsPerDay = 86400;
constexpr std::int64_t DaysFrom1899To1970 = 25569;

std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor)
{
    std::int64_t quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0)))
        --quotient;
    return quotient;
}
} // namespace

double TalFileTime::ToLocalDateTime(std::int64_t seconds, std::int64_t nanoseconds)
{
    const std::time_t moment = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&moment, &local) == nullptr)
        return 0;
    // The offset of that moment (summer time included) turns UTC into local
    // seconds; splitting those into days and time of day needs no calendar.
    const std::int64_t localSeconds = seconds + local.tm_gmtoff;
    const std::int64_t days = FloorDivide(localSeconds, SecondsPerDay);
    const std::int64_t secondOfDay = localSeconds - days * SecondsPerDay;
    std::int64_t milliseconds = nanoseconds / 1000000;
    if (milliseconds < 0 || milliseconds > 999)
        milliseconds = 0;
    return static_cast<double>(days + DaysFrom1899To1970) +
           static_cast<double>(secondOfDay * 1000 + milliseconds) / 86400000.0;
}

double TalFileTime::Now()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return ToLocalDateTime(now.tv_sec, now.tv_nsec);
}
