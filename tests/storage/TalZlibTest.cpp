/*
 * Tests TalZlib's stream compression and decompression through small helpers that run one
 * operation on a fresh object and return the output as a string. The cases check the exact bytes
 * for empty input and round trips around the 262144-byte chunk size. They check that zlib's own
 * uncompress reads the output, that work starts at the streams' current positions, and that gzip
 * input is read. They also cover corrupt, truncated and flushed-but-unfinished streams, and a
 * progress callback that ends an operation after its first chunk.
 */
#include "storage/TalZlib.h"

#include "storage/TalFileStream.h"
#include "storage/TalMemoryStream.h"
#include "tests/storage/StreamTestHelpers.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <zlib.h>

namespace
{

// Wraps the text in an input stream, compresses it into a memory stream with a new TalZlib and
// returns every byte written.
std::string Compress(const std::string& data)
{
    TalZlib zlib;
    auto input = StreamOf(data);
    TalMemoryStream output;
    zlib.CompressStream(input.get(), &output);
    return MemoryContent(output);
}

// Takes the same path as Compress; any exception from DecompressStream reaches the caller, and the
// MessageOf checks below rely on that.
std::string Decompress(const std::string& data)
{
    TalZlib zlib;
    auto input = StreamOf(data);
    TalMemoryStream output;
    zlib.DecompressStream(input.get(), &output);
    return MemoryContent(output);
}

// Progress callback: counts its calls through the opaque pointer and returns 1, which the last
// test shows ends the operation after one chunk.
int StopAtOnce(TalZlib*, void* calls)
{
    ++*static_cast<int*>(calls);
    return 1;
}

} // namespace

TEST(TalZlib, EmptyInputGivesTheEightByteStream)
{
    // The first check pins the exact bytes for compressing nothing; decompressing empty input
    // gives empty output without throwing.
    EXPECT_EQ(Compress(""), std::string("\x78\xDA\x03\x00\x00\x00\x00\x01", 8));
    EXPECT_EQ(Decompress(""), "");
    EXPECT_EQ(Decompress(Compress("")), "");
}

TEST(TalZlib, RoundTripsAtChunkBoundaries)
{
    // The sizes sit one below, at and one above 262144 bytes, so a chunk read that is exactly full
    // and one that spills a single byte into the next read are both covered; the random and
    // repeated inputs give output larger and far smaller than the input.
    const struct
    {
        const char* name;
        std::string data;
    } cases[] = {
        {"one byte", "x"},
        {"chunk minus one", RandomBytes(262143, 4)},
        {"one chunk", RandomBytes(262144, 4)},
        {"chunk plus one", RandomBytes(262145, 4)},
        {"incompressible", RandomBytes(900000)},
        {"highly repetitive", std::string(3000000, 'z')},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string packed = Compress(c.data);
        ASSERT_GE(packed.size(), 6u);
        EXPECT_EQ(packed.substr(0, 2), "\x78\xDA"); // zlib header of level 9
        // zlib itself reads it back: the output is the plain zlib format.
        std::string check(c.data.size(), '\0');
        // uncompress gets a buffer of exactly the original size and writes back the length it
        // produced, so Z_OK plus an equal length shows the stream holds no more and no less than
        // the data.
        uLongf length = check.size();
        EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(check.data()), &length,
                             reinterpret_cast<const Bytef*>(packed.data()), packed.size()),
                  Z_OK);
        EXPECT_EQ(length, c.data.size());
        EXPECT_TRUE(Decompress(packed) == c.data);
    }
}

TEST(TalZlib, WorksFromCurrentPositionsAndCountsBytes)
{
    const std::string data = RandomBytes(5000, 6);
    TalMemoryStream input;
    input.Write("skip", 4);
    input.Write(data.data(), 5000);
    // Position 4 makes the compressor skip "skip", so it reads only the 5000 data bytes.
    input.SetPosition(4);
    TalMemoryStream output;
    output.Write("head", 4);

    TalZlib zlib;
    zlib.CompressStream(&input, &output);
    EXPECT_EQ(zlib.GetTotalRead(), 5000u);
    // TotalWritten counts only the compressed bytes, so with the 4-byte "head" already in the
    // output it is 4 short of the final size.
    EXPECT_EQ(zlib.GetTotalWritten() + 4, static_cast<std::uint64_t>(output.GetSize()));
    const std::string packed = MemoryContent(output);
    EXPECT_EQ(packed.substr(0, 4), "head");
    // The same object serves the next operation.
    EXPECT_TRUE(Decompress(packed.substr(4)) == data);
}

TEST(TalZlib, ReadsGzipFilesOfTheGzipToolAndStopsAtTheStreamEnd)
{
    TempDir dir;
    const std::string data = RandomBytes(700000, 10);
    const std::string plain = dir.Write("data.txt", data);
    ASSERT_EQ(RunTool("gzip -k -9 " + plain), 0);
    {
        // The gzip tool's file goes through DecompressStream as it is, so the gzip wrapper is read
        // as well as plain zlib.
        TalFileStream input((plain + ".gz").c_str(), false, 0, 2, 3);
        TalMemoryStream output;
        TalZlib zlib;
        zlib.DecompressStream(&input, &output);
        EXPECT_TRUE(MemoryContent(output) == data);
    }
    // Bytes after the end of the compressed stream are not decoded.
    EXPECT_TRUE(Decompress(ReadWholeFile(plain + ".gz") + "trailing bytes") == data);
    // Two zlib streams back to back decode only to the first; the second is left alone like the
    // trailing bytes above.
    EXPECT_EQ(Decompress(Compress("first") + Compress("second")), "first");
}

TEST(TalZlib, CorruptStreamFailsAndKeepsTheOutputSoFar)
{
    const std::string data = RandomBytes(2000000, 12);
    std::string packed = Compress(data);
    // The damage sits half way through the packed bytes, so output decoded before it reaches the
    // stream before the exception.
    for (std::size_t i = packed.size() / 2; i < packed.size() / 2 + 64; ++i)
        packed[i] = '\xFF';

    TalZlib zlib;
    auto input = StreamOf(packed);
    TalMemoryStream output;
    EXPECT_EQ(MessageOf([&] { zlib.DecompressStream(input.get(), &output); }),
              "[TalZlib::DecompressStream] Decompression failure");
    const std::string kept = MemoryContent(output);
    // Output written before the failure stays in the stream: at least the first 262144 original
    // bytes are there.
    EXPECT_TRUE(StartsWith(kept, data.substr(0, 262144)));

    // Not compressed data at all, and a zlib header that asks for a dictionary.
    for (const std::string& bad :
         {std::string("plain text, not compressed"), std::string("\x78\xBB\x00\x00\x00\x01", 6)})
        EXPECT_EQ(MessageOf([&] { Decompress(bad); }),
                  "[TalZlib::DecompressStream] Decompression failure");

    // The object recovers from the interrupted operation.
    auto again = StreamOf(Compress("after"));
    TalMemoryStream out2;
    // The object that threw is reused; a successful run shows the failed operation left nothing in
    // the way.
    zlib.DecompressStream(again.get(), &out2);
    EXPECT_EQ(MemoryContent(out2), "after");
}

TEST(TalZlib, TruncatedStreamEndsWithWhatWasDecoded)
{
    const std::string data = RandomBytes(1500000, 8);
    const std::string packed = Compress(data);
    // Cutting the packed data in half raises no exception; decoding ends with a nonempty prefix of
    // the original.
    const std::string decoded = Decompress(packed.substr(0, packed.size() / 2));
    EXPECT_GT(decoded.size(), 0u);
    EXPECT_LT(decoded.size(), data.size());
    EXPECT_TRUE(StartsWith(data, decoded));
}

TEST(TalZlib, TruncatedStreamEndingExactlyAtAFullOutputBufferIsNotAnError)
{
    // A flushed, unfinished stream whose content fills the output buffer
    // exactly: the next inflate call can make no progress, which is no fault.
    const std::string data = RandomBytes(TalZlib::BufferSize, 3);
    // Builds the stream by hand with zlib: level 9 and one deflate call with Z_SYNC_FLUSH, so all
    // input is emitted but no final block is written.
    z_stream z{};
    ASSERT_EQ(deflateInit(&z, 9), Z_OK);
    std::string packed(deflateBound(&z, data.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    ASSERT_EQ(deflate(&z, Z_SYNC_FLUSH), Z_OK);
    // Drops the unused tail so packed holds only the bytes deflate wrote.
    packed.resize(packed.size() - z.avail_out);
    deflateEnd(&z);

    // The content is exactly BufferSize bytes, so decoding fills the output buffer and the
    // following inflate call, with no input left, makes no progress; this must end quietly with
    // the whole data.
    EXPECT_TRUE(Decompress(packed) == data);
}

TEST(TalZlib, CallbackStopsAfterTheFirstChunk)
{
    const std::string data = RandomBytes(1000000);
    int calls = 0;
    TalZlib zlib;
    auto input = StreamOf(data);
    TalMemoryStream packed;
    zlib.CompressStream(input.get(), &packed, StopAtOnce, &calls);
    EXPECT_EQ(calls, 1);
    // TotalRead shows the compressor stopped after one 262144-byte chunk of the 1000000 bytes.
    EXPECT_EQ(zlib.GetTotalRead(), 262144u);
    // No final block: reading it back ends early, with a prefix of the data.
    const std::string partial = Decompress(MemoryContent(packed));
    // Without a final block the reader stops early without an error, and at most the one chunk
    // read can come back.
    EXPECT_LE(partial.size(), 262144u);
    EXPECT_TRUE(StartsWith(data, partial));

    calls = 0;
    auto whole = StreamOf(Compress(data));
    TalMemoryStream output;
    zlib.DecompressStream(whole.get(), &output, StopAtOnce, &calls);
    EXPECT_EQ(calls, 1);
    // Here TotalRead counts compressed bytes taken in, again one chunk, so only part of the data
    // is produced.
    EXPECT_EQ(zlib.GetTotalRead(), 262144u);
    const std::string first = MemoryContent(output);
    EXPECT_GT(first.size(), 0u);
    EXPECT_LT(first.size(), data.size());
    EXPECT_TRUE(StartsWith(data, first));
}
