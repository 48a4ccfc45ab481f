// Lists large archives with our readers and with the standard tools, in the
// same run, and prints the times and their ratios (ours / tool; below 1 is
// faster). The archives are made once with zip, tar, xz, zstd, 7-Zip and
// xorriso and kept in the data folder (first argument, default
// $TMPDIR/quarnel-bench-archives).
//
//   bench_archive_listing [data folder] [runs]

#include "archives/TalIso9660.h"
#include "archives/TalUnArchive.h"
#include "archives/TalUnTar.h"
#include "archives/TalUnZip.h"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

int Shell(const std::string& command)
{
    // std::system runs the command through the shell; the exit code is returned only when the
    // shell exited normally, and a run ended by a signal gives -1, so callers can test for 0
    // alone.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// folders x files small files below root, made once.
void MakeTree(const fs::path& root, int folders, int files)
{
    // The "done" marker is written only after every file exists, so a tree left half-written by an
    // interrupted run is removed and rebuilt, while a complete one is reused by later runs.
    if (fs::exists(root / "done"))
        return;
    fs::remove_all(root);
    // Example: 100 folders of 1000 files give folder0 to folder99, each with file0.txt to
    // file999.txt, 100,000 files in all; each file holds "d/f", so folder3/file42.txt holds
    // "3/42".
    for (int d = 0; d < folders; ++d)
    {
        const fs::path folder = root / ("folder" + std::to_string(d));
        fs::create_directories(folder);
        for (int f = 0; f < files; ++f)
        {
            std::FILE* out =
                std::fopen((folder / ("file" + std::to_string(f) + ".txt")).c_str(), "w");
            std::fprintf(out, "%d/%d\n", d, f);
            std::fclose(out);
        }
    }
    std::FILE* done = std::fopen((root / "done").c_str(), "w");
    std::fclose(done);
}

void Make(const fs::path& archive, const std::string& command)
{
    // An existing archive is kept as it is, so the tool command runs only the first time; a
    // changed tree or command takes effect only after the old archive is deleted.
    if (fs::exists(archive))
        return;
    std::printf("making %s\n", archive.c_str());
    // Any nonzero exit ends the whole program with status 1, before anything is measured.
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
    // The median after sorting: 5 runs give index 2, the middle one; 4 runs give index 2, the
    // upper of the two middle values. main keeps runs at 1 or more, so the vector is never empty.
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The peak resident memory of one listing, in a child of its own, in KiB.
long PeakKilobytes(const std::function<void()>& work)
{
    // The listing runs in a forked child, and wait4 reports that child's own usage, so the peak
    // does not include memory used by earlier listings in this process. _exit ends the child
    // without running exit handlers.
    const pid_t child = fork();
    if (child == 0)
    {
        work();
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    // On Linux ru_maxrss is in kilobytes, which is the unit the table prints.
    return usage.ru_maxrss;
}

std::size_t ListZip(const std::string& path)
{
    TalUnZip reader;
    std::size_t count = 0;
    // The count walks the linked list starting at the node after the one GetFileList returns, so
    // that first node is not counted. A failed Open leaves the count at 0.
    if (reader.Open(path.c_str()))
        for (const TalArchiveEntry* e = reader.GetFileList()->Next; e != nullptr; e = e->Next)
            ++count;
    return count;
}

std::size_t ListTar(const std::string& path)
{
    TalUnTar reader;
    std::size_t count = 0;
    if (reader.Open(path.c_str()))
        for (const TalArchiveEntry* e = reader.GetFileList()->Next; e != nullptr; e = e->Next)
            ++count;
    return count;
}

std::size_t ListOther(const std::string& path)
{
    TalUnArchive reader;
    std::size_t count = 0;
    if (reader.Open(path.c_str()))
        for (const TalArchiveEntry* e = reader.GetFileList()->Next; e != nullptr; e = e->Next)
            ++count;
    return count;
}

std::size_t ListIso(const std::string& path)
{
    TalIso9660 reader;
    std::int32_t count = 0;
    if (reader.Open(path.c_str()))
    {
        reader.GetComment();
        // Here the count is filled in through GetFileList's reference argument, not by a walk, and
        // it stays 0 when Open fails.
        reader.GetFileList(count);
    }
    return static_cast<std::size_t>(count);
}

// One line of the printed table: Entries is the count our reader found, Ours and Theirs are median
// milliseconds, and OursKilobytes is the peak from the forked child.
struct Row
{
    std::string Archive;
    std::size_t Entries;
    double Ours;
    std::string Tool;
    double Theirs;
    long OursKilobytes;
};

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    const char* tmp = std::getenv("TMPDIR");
    const fs::path data =
        argc > 1 ? fs::path(argv[1]) : fs::path(tmp ? tmp : "/tmp") / "quarnel-bench-archives";
    // A non-numeric argument makes atoi return 0, and max turns that into 1 run.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    fs::create_directories(data);

    const fs::path tree100 = data / "tree100k";
    const fs::path tree50 = data / "tree50k";
    // The 100 x 1000 tree feeds every archive format; the 50 x 1000 tree feeds only the ISO image.
    MakeTree(tree100, 100, 1000);
    MakeTree(tree50, 50, 1000);
    const std::string zip = (data / "100k.zip").string();
    const std::string tgz = (data / "100k.tar.gz").string();
    const std::string iso = (data / "50k.iso").string();
    const std::string txz = (data / "100k.tar.xz").string();
    const std::string tzst = (data / "100k.tar.zst").string();
    const std::string sevenZip = (data / "100k.7z").string();
    // Each command changes into the tree and archives ".", so entry names are relative, and the
    // "done" marker is left out of the archive.
    Make(zip, "cd '" + tree100.string() + "' && zip -q -r '" + zip + "' . -x done");
    Make(tgz, "cd '" + tree100.string() + "' && tar --exclude=./done -czf '" + tgz + "' .");
    Make(txz, "cd '" + tree100.string() + "' && tar --exclude=./done -cJf '" + txz + "' .");
    Make(tzst, "cd '" + tree100.string() + "' && tar --exclude=./done --zstd -cf '" + tzst + "' .");
    // 7zz is tried first, and 7z is used only if 7zz fails.
    Make(sevenZip, "cd '" + tree100.string() + "' && (7zz a -bd -bso0 '" + sevenZip +
                       "' . -x!done || 7z a -bd -bso0 '" + sevenZip + "' . -x!done)");
    Make(iso,
         "xorriso -as mkisofs -quiet -J -R -o '" + iso + "' '" + tree50.string() + "' 2>/dev/null");

    std::vector<Row> rows;
    const auto measure = [&](const std::string& name, const std::string& path,
                             std::size_t (*list)(const std::string&), const std::string& tool)
    {
        Row row;
        row.Archive = name;
        row.Entries = list(path); // also warms the page cache
        row.Ours = MedianMilliseconds([&] { list(path); }, runs);
        row.Tool = tool;
        // The tool also gets one untimed run before timing. Each timed tool run includes starting
        // the shell through std::system, and its output goes to /dev/null so printing is not part
        // of the time.
        Shell(tool + " > /dev/null 2>&1");
        row.Theirs = MedianMilliseconds([&] { Shell(tool + " > /dev/null 2>&1"); }, runs);
        row.OursKilobytes = PeakKilobytes([&] { list(path); });
        rows.push_back(row);
    };
    measure("ZIP, 100,000 files", zip, &ListZip, "unzip -Z1 '" + zip + "'");
    // The .tar.gz and ISO archives are measured twice each, against two tools, so rows with the
    // same name differ only in their tool column.
    measure(".tar.gz, 100,000 files", tgz, &ListTar, "tar -tzf '" + tgz + "'");
    measure(".tar.gz, 100,000 files", tgz, &ListTar, "bsdtar -tf '" + tgz + "'");
    measure(".tar.xz, 100,000 files", txz, &ListTar, "bsdtar -tf '" + txz + "'");
    measure(".tar.zst, 100,000 files", tzst, &ListTar, "bsdtar -tf '" + tzst + "'");
    measure(".7z, 100,000 files", sevenZip, &ListOther, "bsdtar -tf '" + sevenZip + "'");
    measure("ISO 9660, 50,000 files", iso, &ListIso, "xorriso -indev '" + iso + "' -find / ");
    measure("ISO 9660, 50,000 files", iso, &ListIso, "bsdtar -tf '" + iso + "'");

    std::printf("\n%-24s %8s %10s %10s %7s %9s  %s\n", "archive", "entries", "ours ms", "tool ms",
                "ratio", "peak KiB", "tool");
    for (const Row& row : rows)
        std::printf("%-24s %8zu %10.1f %10.1f %7.2f %9ld  %s\n", row.Archive.c_str(), row.Entries,
                    row.Ours, row.Theirs, row.Ours / row.Theirs, row.OursKilobytes,
                    row.Tool.c_str());
    return 0;
}
