// Times name searches over several catalogs kept open by one process, with the
// name index and with the plain statements: 20 patterns of three or more literal
// characters timed to the last result, 10 of one or two timed to the first
// 1,000 results; each run RUNS times (plain: PLAIN_RUNS times), reporting each
// pattern's result count, the medians and 95th percentiles per class, and the
// time from the start of the program to the end of its first search.
// usage: bench_name_search [--runs N] [--plain-runs N] CATALOG... | --list
#include "search/TalCatalogsSearch.h"
#include "storage/TalSQLiteDatabase.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// These patterns are printed by --list so the same ones can be run with plocate. Several match the
// words and dates that the names catalog generator writes.
const char* const LongPatterns[] = {"*77777*",         "*invoice*",      "*2019-07*", "*IMG_12*",
                                    "*holiday*beach*", "*.docx",         "*meeting*", "*final*.pdf",
                                    "*PXL_2021*",      "*smith*",        "*_Q3_*",    "*budget*",
                                    "*.flac",          "*thesis*draft*", "*sunset*",  "*20230415*",
                                    "*backup*.md",     "*0815*",         "*résumé*",  "*xyzzy*"};
// This class is timed only to the first 1,000 results, through its limit in classes.
const char* const ShortPatterns[] = {"*a*",  "*7*",  "*.c", "*q*", "*ab*",
                                     "*.py", "*z?*", "*-*", "?",   "??"};

// Counts every result. With a limit above 0 it asks the search to stop once the count reaches the
// limit; a limit of 0 never asks it to stop.
class Counter : public TalSearchObserver
{
  public:
    explicit Counter(int limit) : _m_Limit(limit) {}
    void OnResult(const TalSearchResult&) override { ++count; }
    bool StopRequested() override { return _m_Limit > 0 && count >= _m_Limit; }
    int count = 0;

  private:
    int _m_Limit;
};

// Sorts a copy and picks the nearest rank, so values must not be empty. With 5 values, 0.95 gives
// index 0.95*4+0.5 = 4.3, which becomes 4 (the largest), and 0.5 gives index 2 (the middle).
double Percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const std::size_t at = static_cast<std::size_t>(share * (values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// ms and cpuMs hold one entry per run; count keeps the last run's result count.
struct Timing
{
    int count = 0;
    std::vector<double> ms;
    std::vector<double> cpuMs; // this thread's processor time: steadier on a busy machine
};

// Gives this thread's processor time in milliseconds, which only makes sense as a difference of
// two calls.
double CpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Builds fresh criteria and a fresh counter for each run. With onlyFiles false, folders also count
// as results.
Timing Time(TalCatalogsSearch& search, const char* pattern, int limit, int runs)
{
    Timing timing;
    for (int run = 0; run < runs; ++run)
    {
        TalSearchCriteria criteria;
        criteria.name = pattern;
        criteria.onlyFiles = false;
        Counter counter(limit);
        const auto started = Clock::now();
        const double cpuStarted = CpuMs();
        search.Run(criteria, counter);
        timing.ms.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        timing.cpuMs.push_back(CpuMs() - cpuStarted);
        timing.count = counter.count;
    }
    return timing;
}
} // namespace

int main(int argc, char** argv)
{
    // Taken before any catalog is opened, so the first-search time includes opening them.
    const auto programStart = Clock::now();
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // lines show as they come, into a file too
    int runs = 5;
    int plainRuns = 1;
    std::vector<std::string> files;
    // --list anywhere ends the program at once. Given as the last argument, --runs or --plain-runs
    // is taken as a catalog path.
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--list") == 0)
        {
            // For the comparison with plocate: class, then pattern.
            for (const char* pattern : LongPatterns)
                std::printf("long\t%s\n", pattern);
            for (const char* pattern : ShortPatterns)
                std::printf("short\t%s\n", pattern);
            return 0;
        }
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--plain-runs") == 0 && i + 1 < argc)
            plainRuns = std::atoi(argv[++i]);
        else
            files.emplace_back(argv[i]);
    }
    if (files.empty())
    {
        std::fprintf(stderr, "usage: bench_name_search [--runs N] [--plain-runs N] CATALOG...\n");
        return 2;
    }
    // databases owns the connections, and connections lends raw pointers to both searches. Because
    // databases is declared first, it is destroyed after them.
    std::vector<std::unique_ptr<TalSQLiteDatabase>> databases;
    std::vector<TalSQLiteDatabase*> connections;
    for (const std::string& file : files)
    {
        databases.push_back(std::make_unique<TalSQLiteDatabase>(
            TalSQLiteDatabase::LeaveThreadingAsIs, TalSQLiteDatabase::DefaultBusyTimeout));
        databases.back()->Open(file.c_str());
        connections.push_back(databases.back().get());
    }
    // Both searches share the same connections; the plain one differs only in having the name
    // index turned off.
    TalCatalogsSearch indexed(connections);
    TalCatalogsSearch plain(connections);
    plain.SetNameIndex(false);

    {
        TalSearchCriteria criteria;
        criteria.name = LongPatterns[0];
        criteria.onlyFiles = false;
        Counter counter(0);
        indexed.Run(criteria, counter);
        std::printf("first search after start (open %zu catalogs, search %s): %.1f ms\n",
                    files.size(), LongPatterns[0],
                    std::chrono::duration<double, std::milli>(Clock::now() - programStart).count());
    }

    // A limit of 0 means every result is counted.
    const struct
    {
        const char* name;
        const char* const* patterns;
        std::size_t count;
        int limit;
    } classes[] = {{"3+ characters, to the last result", LongPatterns, std::size(LongPatterns), 0},
                   {"1-2 characters, to the first 1,000 results", ShortPatterns,
                    std::size(ShortPatterns), 1000}};
    for (const auto& group : classes)
    {
        std::printf("\n%s (index: %d runs, plain statements: %d)\n", group.name, runs, plainRuns);
        std::printf("%-18s %10s %10s %10s %10s %10s\n", "pattern", "results", "index ms",
                    "index cpu", "plain ms", "ratio");
        std::vector<double> all, allCpu, allPlain;
        for (std::size_t p = 0; p < group.count; ++p)
        {
            const Timing mine = Time(indexed, group.patterns[p], group.limit, runs);
            // With --plain-runs 0 the plain search is skipped: its columns print 0 and the counts
            // are not compared.
            const Timing theirs =
                plainRuns > 0 ? Time(plain, group.patterns[p], group.limit, plainRuns) : Timing{};
            all.insert(all.end(), mine.ms.begin(), mine.ms.end());
            allCpu.insert(allCpu.end(), mine.cpuMs.begin(), mine.cpuMs.end());
            allPlain.insert(allPlain.end(), theirs.ms.begin(), theirs.ms.end());
            const double median = Percentile(mine.ms, 0.5);
            const double plainMedian = theirs.ms.empty() ? 0 : Percentile(theirs.ms, 0.5);
            // The ratio is the plain median over the index median, so above 1 means the index was
            // faster. COUNTS DIFFER compares the last run of each.
            std::printf("%-18s %10d %10.1f %10.1f %10.1f %10.1f%s\n", group.patterns[p], mine.count,
                        median, Percentile(mine.cpuMs, 0.5), plainMedian,
                        median > 0 ? plainMedian / median : 0,
                        !theirs.ms.empty() && theirs.count != mine.count ? "  COUNTS DIFFER" : "");
        }
        // These percentiles pool every run of every pattern in the class: 20 patterns × 5 runs
        // give 100 values.
        std::printf("index: median %.1f ms, 95th percentile %.1f ms (processor time: median %.1f "
                    "ms, 95th percentile %.1f ms)",
                    Percentile(all, 0.5), Percentile(all, 0.95), Percentile(allCpu, 0.5),
                    Percentile(allCpu, 0.95));
        if (!allPlain.empty())
            std::printf("; plain statements: median %.1f ms, 95th percentile %.1f ms",
                        Percentile(allPlain, 0.5), Percentile(allPlain, 0.95));
        std::printf("\n");
    }
    return 0;
}
