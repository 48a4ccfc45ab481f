// Replays files through a fuzz target's entry point, as libFuzzer does when it
// is given files, for builds without libFuzzer: every regular file in the
// folders named on the command line (and every file named there), in name
// order. A name that does not exist, or no file at all, fails the run, so a
// moved seed folder cannot make the test pass empty.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i)
    {
        const fs::path name = argv[i];
        if (fs::is_regular_file(name))
            files.push_back(name);
        else if (fs::is_directory(name))
        {
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(name))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        }
        else
        {
            std::fprintf(stderr, "no such file or folder: %s\n", argv[i]);
            return 2;
        }
    }
    if (files.empty())
    {
        std::fprintf(stderr, "nothing to replay\n");
        return 2;
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
    {
        std::ifstream in(file, std::ios::binary);
        if (!in)
        {
            std::fprintf(stderr, "cannot read %s\n", file.c_str());
            return 2;
        }
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        // Printed before the call, so a crash names its input.
        std::printf("%s (%zu bytes)\n", file.c_str(), bytes.size());
        std::fflush(stdout);
        static const std::uint8_t none = 0;
        LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
    }
    std::printf("%zu files replayed\n", files.size());
    return 0;
}
