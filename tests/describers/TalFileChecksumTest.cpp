// File checksums compared with Debian's xxhsum -H2 on real files.
#include "describers/TalFileChecksum.h"

#include "storage/TalException.h"
#include "tests/describers/ToolOutput.h"
#include "tests/support/RootBypassOff.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// ASSERT_EQ inside this void helper ends only the helper on failure; the failing command is
// streamed into the message so the log shows which shell line broke.
void Shell(const std::string& command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// xxhsum prints the digest, a blank and the path; keeping the text before the first blank leaves
// the digest alone, and an empty output gives an empty string.
std::string XxhsumOf(const std::string& path)
{
    const std::string line = RunTool("xxhsum -H2 '" + path + "' 2>/dev/null");
    return line.substr(0, line.find(' '));
}

struct Case
{
    const char* Name;
    const char* Make; // shell command run with $F set to the file
};

// Block edges, holes at either end and a size past 4 GiB, where a 32-bit
// count would wrap.
const Case Cases[] = {
    {"empty", ": > \"$F\""},
    {"one byte", "printf x > \"$F\""},
    {"one block", "head -c 131072 /dev/urandom > \"$F\""},
    {"one block and a byte", "head -c 131073 /dev/urandom > \"$F\""},
    {"eight blocks and a byte", "head -c 1048577 /dev/urandom > \"$F\""},
    {"text", "seq 1 200000 > \"$F\""},
    {"sparse with data inside",
     "truncate -s 20M \"$F\" && printf abc | dd of=\"$F\" bs=1 seek=7340033 conv=notrunc "
     "status=none"},
    {"sparse past 4 GiB",
     "truncate -s 4294967300 \"$F\" && printf tail | dd of=\"$F\" bs=1 seek=4294967296 "
     "conv=notrunc status=none"},
};

TEST(TalFileChecksum, AgreesWithXxhsumOnRealFiles)
{
    // The sizes in Cases sit on this block size: 131072 is one block, 131073 one block and a byte,
    // 1048577 eight blocks and a byte.
    static_assert(TalFileChecksum::BlockSize == 131072, "the block edges below");
    TempDir dir;
    TalFileChecksum checksum;
    for (const Case& test : Cases)
    {
        SCOPED_TRACE(test.Name);
        const std::string file = dir.File("f");
        // F is assigned in the same shell line, so the "$F" in each Make expands to this case's
        // path.
        Shell("F='" + file + "'; " + test.Make);
        // A 64-bit sum holds the sparse case: 4294967300 bytes would wrap to 4 in 32 bits.
        std::uint64_t reported = 0;
        const std::optional<std::string> value = checksum.Compute(file,
                                                                  [&reported](std::size_t bytes)
                                                                  {
                                                                      reported += bytes;
                                                                      return true;
                                                                  });
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, XxhsumOf(file));
        // Holes count as bytes read, so the reported total must match the apparent size, not the
        // allocated blocks.
        EXPECT_EQ(reported, std::filesystem::file_size(file));
        std::filesystem::remove(file);
    }
    EXPECT_EQ(TalFileChecksum::OfBytes("", 0), "99aa06d3014798d86001c324468d497f");
}

TEST(TalFileChecksum, ReadsOnlyRegularFilesAndStopsWhenAsked)
{
    TempDir dir;
    TalFileChecksum checksum;
    const std::string data = dir.Write("data", std::string(3 * TalFileChecksum::BlockSize, 'q'));
    std::filesystem::create_symlink(data, dir.File("link"));
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(checksum.Compute(dir.File("link")).has_value());
    EXPECT_FALSE(checksum.Compute(dir.File("pipe")).has_value()); // would block if opened plainly
    EXPECT_FALSE(checksum.Compute("/dev/null").has_value());

    int blocks = 0;
    // The callback returns true on its first call (1 < 2) and false on its second (2 < 2), so
    // Compute stops after two of the three blocks and gives no value.
    EXPECT_FALSE(checksum.Compute(data, [&blocks](std::size_t) { return ++blocks < 2; }));
    EXPECT_EQ(blocks, 2);
    // The abandoned file leaves no state behind for the next one.
    EXPECT_EQ(checksum.Compute(data), XxhsumOf(data));
    // A missing file throws, unlike the refused kinds above, which give an empty optional.
    EXPECT_THROW(checksum.Compute(dir.File("missing")), TalException);

    ::chmod(data.c_str(), 0);
    // Root can read a file of mode 0, so the expected throw relies on RootBypassOff staying in
    // scope for the call.
    RootBypassOff bypassOff;
    EXPECT_THROW(checksum.Compute(data), TalException);
}
} // namespace
