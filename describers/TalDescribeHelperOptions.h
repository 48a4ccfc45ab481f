#pragma once

#include <cstdint>
#include <functional>
#include <string>

// How the program runs its describe helpers.
struct TalDescribeHelperOptions
{
    // The helper program; empty means "quarnel-describe-helper" beside this program.
    std::string HelperPath;
    // A file whose answer takes longer loses its description; the helper is restarted.
    int TimeoutMs = 30000;
    // Address space of each helper; 0 means no limit.
    std::uint64_t MemoryLimitBytes = std::uint64_t{1} << 30;
    // Lets the helper honour the crash and hang requests of the tests.
    bool TestHooks = false;
    // Where a lost file is reported; empty means standard error.
    std::function<void(const std::string&)> Log;
};
