// Describes the PDFs of the comparison corpus with our reader and with
// pdfinfo, in the same run, and prints the times and their ratios (ours /
// pdfinfo; below 1 is faster). The corpus is the one tests/oracles/compare_pdfinfo.py
// builds from Debian's documentation packages (first argument, default
// $TMPDIR/quarnel-pdf-corpus): its original/ files and their objstm/ copies
// rewritten by qpdf with object streams.
//
//   bench_pdf_info [corpus folder] [runs]
//
// pdfinfo is a program of its own, started once per file; so that process
// start-up does not decide the race, our reader is timed both inside this
// process and as one process per file (this program with --describe).

#include "describers/TalPdfInfo.h"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace
{

namespace fs = std::filesystem;

// The description's length, 0 when the file is not described.
std::size_t Describe(const std::string& path)
{
    TALPDFINFO::TalPdfInfo reader;
    if (!reader.Open(path.c_str()))
        return 0;
    return std::strlen(reader.GetInfo());
}

// Runs a program with its output thrown away; false when it could not start.
bool Run(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return false;
    int status = 0;
    waitpid(child, &status, 0);
    return true;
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

std::vector<std::string> Pdfs(const fs::path& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& item : fs::directory_iterator(folder, error))
        if (item.is_regular_file() && item.path().extension() == ".pdf")
            files.push_back(item.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    if (argc == 3 && std::strcmp(argv[1], "--describe") == 0)
        return Describe(argv[2]) > 0 ? 0 : 1;

    const char* tmp = std::getenv("TMPDIR");
    const fs::path corpus =
        argc > 1 ? fs::path(argv[1]) : fs::path(tmp ? tmp : "/tmp") / "quarnel-pdf-corpus";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string self = fs::canonical("/proc/self/exe").string();

    std::printf("\n%-32s %6s %9s %11s %11s %10s %8s %8s\n", "set", "files", "described",
                "ours in ms", "ours x1 ms", "pdfinfo ms", "ratio", "ratio x1");
    bool any = false;
    for (const char* set : {"original", "objstm"})
    {
        const std::vector<std::string> files = Pdfs(corpus / set);
        if (files.empty())
            continue;
        any = true;
        std::size_t described = 0;
        for (const std::string& file : files) // also warms the page cache
            described += Describe(file) > 0 ? 1 : 0;
        const double ours = MedianMilliseconds(
            [&]
            {
                for (const std::string& file : files)
                    Describe(file);
            },
            runs);
        const double oursProcesses = MedianMilliseconds(
            [&]
            {
                for (const std::string& file : files)
                    Run({self, "--describe", file});
            },
            runs);
        const double pdfinfo = MedianMilliseconds(
            [&]
            {
                for (const std::string& file : files)
                    if (!Run({"pdfinfo", file}))
                    {
                        std::fprintf(stderr, "pdfinfo could not be started\n");
                        std::exit(1);
                    }
            },
            runs);
        std::printf("%-32s %6zu %9zu %11.1f %11.1f %10.1f %8.3f %8.3f\n", set, files.size(),
                    described, ours, oursProcesses, pdfinfo, ours / pdfinfo,
                    oursProcesses / pdfinfo);
    }
    if (!any)
    {
        std::fprintf(stderr, "no PDFs in %s: run tests/oracles/compare_pdfinfo.py first\n",
                     corpus.c_str());
        return 1;
    }
    return 0;
}
