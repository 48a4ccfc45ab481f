/*
 * Runs the xz, zstd and lz4 decoders through one parameterized suite, each against packed data
 * that the matching command-line tool writes into a per-test temporary folder. Each Format row
 * pairs a tool command with a factory for a fresh decoder. Tool and Decompress carry the data from
 * the tool's output file through a memory stream into the decoder and back out as a string.
 * Separate tests cover headers that ask for too much memory, a null input stream, and lz4's legacy
 * format, whose block size field is altered by hand.
 */
#include "storage/TalLz4.h"
#include "storage/TalMemoryStream.h"
#include "storage/TalXz.h"
#include "storage/TalZstd.h"
#include "tests/storage/StreamTestHelpers.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace
{

// One format: its decoder, the tool that writes it, and what the decoder is called in messages.
struct Format
{
    // Also the prefix expected in failure messages, which is why three rows share "TalXz".
    const char* Name;
    const char* Compress; // reads standard input, writes standard output
    bool Concatenates;    // streams written one after another are one file to the tool
    // A factory rather than one shared decoder, so that each check starts from a new object.
    std::function<std::unique_ptr<TalDecompressor>()> Make;
};

// The xz, lzma and lzip tools all write data that TalXz reads. The lzma row is the only one that
// skips the concatenation check.
const Format Formats[] = {
    {"TalXz", "xz -3 -c", true, [] { return std::make_unique<TalXz>(); }},
    {"TalXz", "lzma -3 -c", false, [] { return std::make_unique<TalXz>(); }},
    {"TalXz", "lzip -3 -c", true, [] { return std::make_unique<TalXz>(); }},
    {"TalZstd", "zstd -3 -q -c", true, [] { return std::make_unique<TalZstd>(); }},
    {"TalLz4", "lz4 -q -c", true, [] { return std::make_unique<TalLz4>(); }},
};

// Every call reuses in.bin and out.bin in the same folder, so each call overwrites the last one;
// the result is read back before returning, which keeps that harmless. A failing tool is recorded
// as a test failure naming the command, and whatever out.bin then holds is still returned.
std::string Tool(const TempDir& dir, const std::string& command, const std::string& data)
{
    const std::string in = dir.Write("in.bin", data);
    const std::string out = dir.File("out.bin");
    EXPECT_EQ(RunTool(command + " < " + in + " > " + out), 0) << command;
    return ReadWholeFile(out);
}

// Any exception from the decoder passes on to the caller, where MessageOf catches it or the test
// fails.
std::string Decompress(const Format& format, const std::string& packed)
{
    auto decoder = format.Make();
    auto input = StreamOf(packed);
    TalMemoryStream output;
    decoder->DecompressStream(input.get(), &output);
    return MemoryContent(output);
}

// Returns nonzero on its first call and counts the calls through the void pointer; the tests below
// check that this ends decoding after one output buffer.
int StopAtOnce(TalDecompressor*, void* calls)
{
    ++*static_cast<int*>(calls);
    return 1;
}

// Lets googletest show a parameter as its tool command instead of raw bytes.
void PrintTo(const Format& format, std::ostream* out)
{
    *out << format.Compress;
}

// Each test gets its own TempDir, so tool files do not outlive the test.
class TalDecompressorTest : public ::testing::TestWithParam<Format>
{
  protected:
    TempDir _m_Dir;
};

} // namespace

TEST_P(TalDecompressorTest, ReadsWhatTheToolWrites)
{
    const Format& format = GetParam();
    const std::string data = RandomBytes(1200000, 16);
    // 1,200,000 bytes over 16 letters compress well, yet are not one long run.
    EXPECT_TRUE(Decompress(format, Tool(_m_Dir, format.Compress, data)) == data);
    // Far more output than one buffer from a few input bytes.
    const std::string runs(3000000, 'q');
    EXPECT_TRUE(Decompress(format, Tool(_m_Dir, format.Compress, runs)) == runs);
    EXPECT_EQ(Decompress(format, Tool(_m_Dir, format.Compress, "")), "");
    // Empty input, not just an empty packed stream, must also give empty output without an
    // exception.
    EXPECT_EQ(Decompress(format, ""), "");
    // For lzma, two streams written back to back are not one file to the tool, so that case is
    // skipped.
    if (format.Concatenates)
    {
        const std::string second = RandomBytes(200000, 9, 2);
        EXPECT_TRUE(Decompress(format, Tool(_m_Dir, format.Compress, data) +
                                           Tool(_m_Dir, format.Compress, second)) == data + second);
    }
}

TEST_P(TalDecompressorTest, CorruptDataFailsAndKeepsWhatWasDecoded)
{
    const Format& format = GetParam();
    // 604 bytes that match no format's header must fail at once, with the decoder's own name in
    // the message.
    EXPECT_EQ(MessageOf([&] { Decompress(format, std::string(600, 'j') + "junk"); }),
              std::string("[") + format.Name + "::DecompressStream] Decompression failure");

    const std::string data = RandomBytes(2000000, 20);
    std::string packed = Tool(_m_Dir, format.Compress, data);
    // XORs 64 bytes starting three quarters of the way into the packed data. For 2,000,000 input
    // bytes, the check below expects the first 1,000,000 decoded bytes to come out intact before
    // the failure.
    for (std::size_t i = packed.size() * 3 / 4; i < packed.size() * 3 / 4 + 64; ++i)
        packed[i] = static_cast<char>(packed[i] ^ 0x5A);
    auto decoder = format.Make();
    auto input = StreamOf(packed);
    TalMemoryStream output;
    EXPECT_EQ(MessageOf([&] { decoder->DecompressStream(input.get(), &output); }),
              std::string("[") + format.Name + "::DecompressStream] Decompression failure");
    // What came before the damaged block is whole; zstd and lz4 may hand
    // out the damaged block before its checksum tells.
    EXPECT_TRUE(StartsWith(MemoryContent(output), data.substr(0, 1000000)));

    // The object recovers from the interrupted operation.
    auto again = StreamOf(Tool(_m_Dir, format.Compress, "after"));
    TalMemoryStream out2;
    // The same decoder object is reused here, so no state left by the failed call may leak into
    // this one.
    decoder->DecompressStream(again.get(), &out2);
    EXPECT_EQ(MemoryContent(out2), "after");
}

TEST_P(TalDecompressorTest, CutDataEndsWithWhatWasDecoded)
{
    const Format& format = GetParam();
    const std::string data = RandomBytes(1000000, 20);
    const std::string packed = Tool(_m_Dir, format.Compress, data);
    // Half of the packed bytes: decoding must end without an exception and yield a nonempty,
    // strict prefix of the data.
    const std::string decoded = Decompress(format, packed.substr(0, packed.size() / 2));
    EXPECT_GT(decoded.size(), 0u);
    EXPECT_LT(decoded.size(), data.size());
    EXPECT_TRUE(StartsWith(data, decoded));
}

TEST_P(TalDecompressorTest, CallbackStopsBetweenOutputBuffersOfOneInputChunk)
{
    // 64 MB of one byte fit in far less than one input chunk; a stop after
    // the first output buffer must not decode the rest of that chunk.
    const Format& format = GetParam();
    const std::string packed = Tool(_m_Dir, format.Compress, std::string(64000000, 'z'));
    // Guards the premise that the whole packed stream fits in one input chunk, so the stop has to
    // fall between output buffers of that chunk.
    ASSERT_LT(packed.size(), static_cast<std::size_t>(TalDecompressor::BufferSize));
    auto decoder = format.Make();
    auto input = StreamOf(packed);
    TalMemoryStream output;
    int calls = 0;
    decoder->DecompressStream(input.get(), &output, StopAtOnce, &calls);
    EXPECT_EQ(calls, 1);
    // Exactly one output buffer of BufferSize bytes was written before the callback's nonzero
    // result stopped decoding.
    EXPECT_EQ(decoder->GetTotalWritten(), static_cast<std::uint64_t>(TalDecompressor::BufferSize));
    EXPECT_EQ(MemoryContent(output), std::string(TalDecompressor::BufferSize, 'z'));
}

// Names each instance after the first word of its command: xz, lzma, lzip, zstd and lz4. These are
// distinct, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Formats, TalDecompressorTest, ::testing::ValuesIn(Formats),
                         [](const auto& info)
                         {
                             const std::string command = info.param.Compress;
                             return command.substr(0, command.find(' '));
                         });

TEST(TalDecompressorLimits, StreamsAskingForTooMuchMemoryAreRefused)
{
    // The headers alone ask: a 512 MiB xz dictionary, a 2 GiB zstd window
    // (--long=31 from a pipe, whose size the tool cannot know).
    TempDir dir;
    struct Case
    {
        const char* Command;
        std::function<std::unique_ptr<TalDecompressor>()> Make;
        const char* Message;
    };
    const Case cases[] = {
        {"xz -c --lzma2=dict=512MiB", [] { return std::make_unique<TalXz>(); },
         "[TalXz::DecompressStream] Decompression failure"},
        {"cat | zstd -q -c --long=31", [] { return std::make_unique<TalZstd>(); },
         "[TalZstd::DecompressStream] Decompression failure"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Command);
        // Only the header's memory demand matters; "small data" itself would need little.
        const std::string packed = Tool(dir, c.Command, "small data");
        auto decoder = c.Make();
        auto input = StreamOf(packed);
        TalMemoryStream output;
        EXPECT_EQ(MessageOf([&] { decoder->DecompressStream(input.get(), &output); }), c.Message);
    }
    TalXz xz;
    TalMemoryStream output;
    // A null source stream is refused with its own message rather than the generic failure.
    EXPECT_EQ(MessageOf([&] { xz.DecompressStream(nullptr, &output); }),
              "[TalXz::DecompressStream] Stream is null!");
}

TEST(TalLz4Legacy, ReadsTheLegacyFormatOfLz4)
{
    // lz4 -l writes blocks of 8 MiB output each; cat joins two such streams.
    TempDir dir;
    const std::string random = RandomBytes(1200000, 16);
    const std::string runs(20000000, 'q');
    const std::string second = RandomBytes(200000, 9, 2);
    // lz4 -l selects the legacy format; every case goes through this helper and the same folder.
    const auto packed = [&dir](const std::string& data) { return Tool(dir, "lz4 -q -l -c", data); };
    const struct
    {
        const char* Name;
        std::string Packed;
        std::string Data;
    } cases[] = {
        {"random", packed(random), random},
        {"several blocks", packed(runs), runs},
        {"empty", packed(""), ""},
        {"two streams", packed(random) + packed(second), random + second},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // A new decoder per case, so one case's state cannot affect the next.
        TalLz4 decoder;
        auto input = StreamOf(c.Packed);
        TalMemoryStream output;
        decoder.DecompressStream(input.get(), &output);
        EXPECT_TRUE(MemoryContent(output) == c.Data);
    }

    // A block size no block can have is corrupt data.
    std::string lying = packed("small data");
    // Overwrites the four bytes that follow the legacy format's four-byte magic number, where the
    // first block's size is stored. 0x7F7F7F7F is about 2.1 billion, far above any block.
    lying[4] = lying[5] = lying[6] = lying[7] = '\x7F';
    TalLz4 decoder;
    auto input = StreamOf(lying);
    TalMemoryStream output;
    EXPECT_EQ(MessageOf([&] { decoder.DecompressStream(input.get(), &output); }),
              "[TalLz4::DecompressStream] Decompression failure");
}
