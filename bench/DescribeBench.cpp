// Describing photos with 128-pixel thumbnails: in this process, through one
// describe helper, through two; and vipsthumbnail making the same thumbnails
// with one process and with two. Prints wall and processor time per run.
//   bench_describe [REPEAT] PHOTO...
#include "describers/TalDescribeHelperPool.h"
#include "describers/TalDescribeWorker.h"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

// environ is passed to posix_spawnp, so the vips children inherit VIPS_CONCURRENCY, which main
// sets before any run.
extern char** environ;

namespace
{
double CpuSeconds()
{
    double total = 0;
    // The total is user plus system time for this process and for its children that have already
    // been waited for, so a child's time counts only once it has been reaped. Example: 1 s 200000
    // us user and 0 s 500000 us system give 1.7.
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN})
    {
        rusage usage{};
        getrusage(who, &usage);
        total += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

struct Run
{
    Run(const char* name, std::function<void()> work) : name(name), work(std::move(work)) {}

    const char* name;
    std::function<void()> work;
    std::vector<double> walls;
    std::vector<double> cpus;
};

// Each round runs every mode once, so that load from elsewhere on the machine
// spreads over all modes; the median round is reported.
void MeasureRounds(std::vector<Run>& runs, int rounds, std::size_t files)
{
    for (int r = 0; r < rounds; ++r)
        for (Run& run : runs)
        {
            const double cpu = CpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            run.work();
            run.walls.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            // The processor time of a run is the difference of the totals taken before and after
            // it, so it also includes children reaped during the run.
            run.cpus.push_back(CpuSeconds() - cpu);
        }
    for (Run& run : runs)
    {
        std::sort(run.walls.begin(), run.walls.end());
        std::sort(run.cpus.begin(), run.cpus.end());
        // Wall and processor medians are taken separately and can come from different rounds.
        // Files per second divides by the wall median: 200 photos in 4 s give 50.
        const double wall = run.walls[run.walls.size() / 2];
        std::printf("%-36s wall %7.2f s  cpu %7.2f s  %7.1f files/s\n", run.name, wall,
                    run.cpus[run.cpus.size() / 2], files / wall);
    }
    std::fflush(stdout);
}

std::vector<TalDescribeRequest> Requests(const std::vector<std::string>& photos)
{
    std::vector<TalDescribeRequest> requests;
    for (const std::string& photo : photos)
    {
        TalDescribeRequest request;
        request.FileName = photo;
        // 128 pixels, the same size that Vips passes to vipsthumbnail with -s 128.
        request.ThumbnailPixelSize = 128;
        requests.push_back(request);
    }
    return requests;
}

// vipsthumbnail over a share of the photos in each of `processes` processes, one thread each.
void Vips(const std::vector<std::string>& photos, int processes, const std::string& output)
{
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p)
    {
        std::vector<std::string> arguments = {"vipsthumbnail", "-s", "128", "-o",
                                              output + "/%s.jpg"};
        // The photos are dealt out in turn: with two processes, the first gets photos 0, 2, 4 and
        // so on, and the second gets 1, 3, 5 and so on.
        for (std::size_t i = p; i < photos.size(); i += processes)
            arguments.push_back(photos[i]);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        // A process that fails to spawn is left out of the list of children, and its share of the
        // photos is then not made.
        if (posix_spawnp(&pid, "vipsthumbnail", nullptr, nullptr, argv.data(), environ) == 0)
            children.push_back(pid);
    }
    // Every child is waited for, so the wall time covers the slowest one, and their processor time
    // enters RUSAGE_CHILDREN.
    for (pid_t pid : children)
        waitpid(pid, nullptr, 0);
}
} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s REPEAT PHOTO...\n", argv[0]);
        return 2;
    }
    const int repeat = std::atoi(argv[1]);
    const std::vector<std::string> photos(argv + 2, argv + argc);
    const std::vector<TalDescribeRequest> requests = Requests(photos);
    const std::string output = std::filesystem::temp_directory_path() / "quarnel-bench-vips";
    std::filesystem::create_directories(output);
    // One thread per vips process, as each helper is one.
    setenv("VIPS_CONCURRENCY", "1", 1);
    std::printf("%zu photos, %d rounds (median)\n", photos.size(), repeat);

    std::size_t thumbnailBytes = 0;
    std::vector<Run> runs = {
        {"in-process (1 core)",
         [&]
         {
             TalDescribeWorker worker;
             // The total is reset in each round, so the average printed at the end comes from the
             // last in-process round.
             thumbnailBytes = 0;
             for (const TalDescribeRequest& request : requests)
                 thumbnailBytes += worker.Describe(request).Thumbnail.size();
         }},
        {"one helper (1 core)",
         [&]
         {
             // The pool is built and destroyed inside the timed work, so starting and stopping the
             // helpers is part of each run's time.
             TalDescribeHelperPool pool(TalDescribeHelperOptions{}, 1);
             pool.DescribeAll(requests);
         }},
        {"vipsthumbnail, 1 process", [&] { Vips(photos, 1, output); }},
        {"two helpers (2 cores)",
         [&]
         {
             TalDescribeHelperPool pool(TalDescribeHelperOptions{}, 2);
             pool.DescribeAll(requests);
         }},
        {"vipsthumbnail, 2 processes", [&] { Vips(photos, 2, output); }},
    };
    MeasureRounds(runs, repeat, photos.size());

    // The helper's own cost: requests for a file that does not exist, so no decoding at all.
    std::vector<TalDescribeRequest> missing(requests.size());
    for (TalDescribeRequest& request : missing)
        request.FileName = output + "/missing.jpg";
    std::vector<Run> overhead = {
        {"round trip only: in-process",
         [&]
         {
             TalDescribeWorker worker;
             for (const TalDescribeRequest& request : missing)
                 worker.Describe(request);
         }},
        {"round trip only: one helper",
         [&]
         {
             TalDescribeHelperPool pool(TalDescribeHelperOptions{}, 1);
             pool.DescribeAll(missing);
         }},
    };
    MeasureRounds(overhead, repeat, missing.size());
    // The average per photo uses the total bytes from the last in-process round, divided by the
    // number of photos.
    std::printf("thumbnails: %.1f KiB on average\n", thumbnailBytes / 1024.0 / photos.size());
    std::filesystem::remove_all(output);
    return 0;
}
