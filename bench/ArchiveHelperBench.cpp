// The listing of the 7z, cpio... kinds in this process (as the import did it
// before) against the listing through the describe helper (as the import does
// it now: request, helper's walk, entries over the socket, entry list built
// here), on archives of 100,000 files, in the same run. Prints the median
// times and their ratio (helper / in process); the goal is at most 1.2.
//
//   bench_archive_helper [data folder] [runs]
//
// The archives are made once in the data folder (default
// $TMPDIR/quarnel-bench-archives, shared with bench_archive_listing).

#include "archives/TalUnArchive.h"
#include "describers/TalDescribeHelper.h"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

int Shell(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Make(const fs::path& archive, const std::string& command)
{
    if (fs::exists(archive))
        return;
    std::printf("making %s\n", archive.c_str());
    if (Shell(command) != 0)
    {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

double MedianMilliseconds(const std::function<void()>& work, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::size_t Count(TalUnArchive& reader)
{
    std::size_t count = 0;
    for (const TalArchiveEntry* e = reader.GetFileList()->Next; e != nullptr; e = e->Next)
        ++count;
    return count;
}

std::size_t InProcess(const std::string& path)
{
    TalUnArchive reader;
    return reader.Open(path.c_str()) ? Count(reader) : 0;
}

// As the import takes a listing: the parts added as they come.
std::size_t ThroughHelper(TalDescribeHelper& helper, const std::string& path)
{
    TalDescribeRequest request;
    request.RequestKind = TalDescribeRequest::Kind::ArchiveList;
    request.FileName = path;
    if (!helper.Send(request))
        return 0;
    TalUnArchive reader;
    reader.BeginListing(path.c_str());
    TalDescribeResult result;
    for (bool finished = false; !finished;)
    {
        pollfd waiting{helper.GetFd(), POLLIN, 0};
        poll(&waiting, 1, 1000);
        while (!finished && helper.Receive(result))
        {
            reader.AddListing(result.Listing);
            finished = !result.Partial;
        }
    }
    if (!result.Described)
        return 0;
    reader.FinishListing();
    return Count(reader);
}
} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    const char* tmp = std::getenv("TMPDIR");
    const fs::path data =
        argc > 1 ? fs::path(argv[1]) : fs::path(tmp ? tmp : "/tmp") / "quarnel-bench-archives";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    fs::create_directories(data);

    // 100 folders of 1,000 small files.
    const fs::path tree = data / "tree100k";
    if (!fs::exists(tree / "done"))
    {
        fs::remove_all(tree);
        Make(tree / "done", "mkdir -p '" + tree.string() + "' && cd '" + tree.string() +
                                "' && for d in $(seq 0 99); do mkdir folder$d && "
                                "(cd folder$d && for f in $(seq 0 999); do echo $d/$f > "
                                "file$f.txt; done); done && touch done");
    }
    const std::string sevenZip = (data / "100k.7z").string();
    const std::string cpio = (data / "100k.cpio").string();
    const std::string cpioXz = (data / "100k.cpio.xz").string();
    Make(sevenZip, "cd '" + tree.string() + "' && (7zz a -bd -bso0 '" + sevenZip +
                       "' . -x!done || 7z a -bd -bso0 '" + sevenZip + "' . -x!done)");
    Make(cpio, "cd '" + tree.string() + "' && find . ! -name done | cpio --quiet -o -H newc > '" +
                   cpio + "'");
    Make(cpioXz, "xz -T1 -c '" + cpio + "' > '" + cpioXz + "'");

    TalDescribeHelper helper({});
    std::printf("\n%-26s %8s %12s %12s %7s\n", "archive", "entries", "in process", "helper",
                "ratio");
    for (const auto& [name, path] :
         std::vector<std::pair<std::string, std::string>>{{".7z, 100,000 files", sevenZip},
                                                          {".cpio, 100,000 files", cpio},
                                                          {".cpio.xz, 100,000 files", cpioXz}})
    {
        // Warms the page cache and starts the helper.
        const std::size_t entries = InProcess(path);
        if (ThroughHelper(helper, path) != entries)
        {
            std::fprintf(stderr, "%s: the helper lists other entries\n", path.c_str());
            return 1;
        }
        const double own = MedianMilliseconds([&] { InProcess(path); }, runs);
        const double helped = MedianMilliseconds([&] { ThroughHelper(helper, path); }, runs);
        std::printf("%-26s %8zu %9.1f ms %9.1f ms %7.2f\n", name.c_str(), entries, own, helped,
                    helped / own);
    }
    return 0;
}
