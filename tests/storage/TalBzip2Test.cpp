#include "storage/TalBzip2.h"

#include "storage/TalFileStream.h"
#include "storage/TalMemoryStream.h"
#include "tests/storage/StreamTestHelpers.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

std::string Decompress(const std::string& data)
{
    TalBzip2 bzip2;
    auto input = StreamOf(data);
    TalMemoryStream output;
    bzip2.DecompressStream(input.get(), &output);
    return MemoryContent(output);
}

// The bzip2 tool's output for data, with 100 KB blocks so that even small
// data spans several blocks.
std::string BzipTool(const TempDir& dir, const std::string& name, const std::string& data)
{
    const std::string path = dir.Write(name, data);
    EXPECT_EQ(RunTool("bzip2 -1 -k " + path), 0);
    return ReadWholeFile(path + ".bz2");
}

int StopAtOnce(TalBzip2*, void* calls)
{
    ++*static_cast<int*>(calls);
    return 1;
}

} // namespace

TEST(TalBzip2, ReadsFilesOfTheBzip2Tool)
{
    TempDir dir;
    const std::string data = RandomBytes(1200000, 16);
    BzipTool(dir, "data.txt", data);
    TalFileStream input(dir.File("data.txt.bz2").c_str(), false, 0, 2, 3);
    TalMemoryStream output;
    TalBzip2 bzip2;
    bzip2.DecompressStream(&input, &output);
    EXPECT_TRUE(MemoryContent(output) == data);
    EXPECT_EQ(bzip2.GetTotalWritten(), data.size());
    EXPECT_TRUE(input.Eof());

    // One 900 KB block of one repeated byte: far more output than one buffer
    // comes out of a few input bytes.
    const std::string runs(3000000, 'q');
    EXPECT_TRUE(Decompress(BzipTool(dir, "runs.txt", runs)) == runs);
    EXPECT_EQ(Decompress(BzipTool(dir, "empty.txt", "")), "");
}

TEST(TalBzip2, DecodesConcatenatedStreamsAndIgnoresTrailingBytes)
{
    TempDir dir;
    const std::string first = RandomBytes(300000, 5, 1);
    const std::string second = RandomBytes(200000, 9, 2);
    const std::string joined = BzipTool(dir, "a", first) + BzipTool(dir, "b", second);
    EXPECT_TRUE(Decompress(joined) == first + second);
    // The bzip2 tool agrees.
    const std::string both = dir.Write("both.bz2", joined);
    ASSERT_EQ(RunTool("bzip2 -dc " + both + " > " + dir.File("both.out")), 0);
    EXPECT_TRUE(ReadWholeFile(dir.File("both.out")) == first + second);

    EXPECT_TRUE(Decompress(BzipTool(dir, "c", first) + std::string(5, '\0') + "junk") == first);
}

TEST(TalBzip2, EmptyAndBadInput)
{
    EXPECT_EQ(Decompress(""), "");
    EXPECT_EQ(MessageOf([] { Decompress("this is not a bzip2 stream"); }),
              "[TalBzip2::DecompressStream] Decompression failure");
}

TEST(TalBzip2, CorruptStreamFailsAndKeepsTheBlocksDecodedSoFar)
{
    TempDir dir;
    const std::string data = RandomBytes(1000000, 20);
    std::string packed = BzipTool(dir, "data", data);
    for (std::size_t i = packed.size() * 3 / 4; i < packed.size() * 3 / 4 + 64; ++i)
        packed[i] = static_cast<char>(packed[i] ^ 0x5A);

    TalBzip2 bzip2;
    auto input = StreamOf(packed);
    TalMemoryStream output;
    EXPECT_EQ(MessageOf([&] { bzip2.DecompressStream(input.get(), &output); }),
              "[TalBzip2::DecompressStream] Decompression failure");
    // Blocks before the damaged one are whole; the damaged block's bytes may
    // precede the error, since the library checks a block after handing it out.
    EXPECT_TRUE(StartsWith(MemoryContent(output), data.substr(0, 600000)));

    // The object recovers from the interrupted operation.
    auto again = StreamOf(BzipTool(dir, "after", "after"));
    TalMemoryStream out2;
    bzip2.DecompressStream(again.get(), &out2);
    EXPECT_EQ(MemoryContent(out2), "after");
}

TEST(TalBzip2, TruncatedStreamEndsWithWhatWasDecoded)
{
    TempDir dir;
    const std::string data = RandomBytes(1000000, 20);
    const std::string packed = BzipTool(dir, "data", data);
    const std::string decoded = Decompress(packed.substr(0, packed.size() / 2));
    EXPECT_GT(decoded.size(), 0u);
    EXPECT_LT(decoded.size(), data.size());
    EXPECT_TRUE(StartsWith(data, decoded));
    // Cut inside the end marker: every block is whole and comes out whole.
    EXPECT_TRUE(Decompress(packed.substr(0, packed.size() - 6)) == data);
}

TEST(TalBzip2, CallbackStopsAfterTheFirstChunk)
{
    TempDir dir;
    const std::string data = RandomBytes(1000000);
    auto input = StreamOf(BzipTool(dir, "data", data));
    TalMemoryStream output;
    TalBzip2 bzip2;
    int calls = 0;
    bzip2.DecompressStream(input.get(), &output, StopAtOnce, &calls);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(bzip2.GetTotalRead(), 262144u);
    const std::string first = MemoryContent(output);
    EXPECT_LT(first.size(), data.size());
    EXPECT_TRUE(StartsWith(data, first));
}
