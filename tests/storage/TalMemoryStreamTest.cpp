/*
 * Exercises TalMemoryStream's growable buffer and the copy helpers of its TalStream base. Capacity
 * moves in whole blocks of 8192 bytes, always one block more than the size fills, and shrinks
 * again when SetSize cuts; Truncate cuts the size but keeps the block. Seeks are checked against
 * the size except those from the beginning, and writing past the end fills the gap with zeros.
 * CountingMemoryStream overrides the virtual Read, so the tests can see how SaveToStream splits a
 * copy into chunks.
 */
#include "storage/TalMemoryStream.h"

#include "storage/TalException.h"
#include "tests/storage/StreamTestHelpers.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Records every Read so the copy loop's chunking can be checked.
class CountingMemoryStream : public TalMemoryStream
{
  public:
    // Logs the requested count before the base class reads, so calls that return 0 bytes are
    // logged too.
    std::int32_t Read(void* buffer, std::int32_t count) override
    {
        reads.push_back(count);
        return TalMemoryStream::Read(buffer, count);
    }
    // Public so the tests can clear it, which leaves only the reads made by the copy under test.
    std::vector<std::int32_t> reads;
};

} // namespace

TEST(TalMemoryStream, NewStreamIsEmptyWithOneBlock)
{
    TalMemoryStream stream;
    EXPECT_EQ(stream.GetSize(), 0);
    EXPECT_EQ(stream.GetPosition(), 0);
    // One empty block of 8192 bytes exists from the start.
    EXPECT_EQ(stream.GetCapacity(), 8192u);
    EXPECT_TRUE(stream.Eof());
    char byte = 'x';
    EXPECT_EQ(stream.Read(&byte, 1), 0);
}

TEST(TalMemoryStream, GrowsInBlockStepsAndSetSizeOnlyCuts)
{
    TalMemoryStream stream;
    const std::string data = PatternBytes(10000);
    EXPECT_EQ(stream.Write(data.data(), 10000), 10000);
    // Capacity is (size / 8192 + 1) * 8192: 10000 / 8192 = 1, so two blocks, 16384.
    EXPECT_EQ(stream.GetCapacity(), 16384u);
    EXPECT_EQ(stream.GetSize(), 10000);
    EXPECT_EQ(stream.GetPosition(), 10000);
    EXPECT_TRUE(MemoryContent(stream) == data);

    // Above the current size, SetSize only reserves room: 20000 / 8192 = 2, so three blocks make
    // 24576, and the 10000 bytes stay unchanged.
    stream.SetSize(20000); // reserves room, the size stays
    EXPECT_EQ(stream.GetSize(), 10000);
    EXPECT_EQ(stream.GetCapacity(), 24576u);
    EXPECT_TRUE(MemoryContent(stream) == data);

    // Cutting moves the size, the position and the capacity down together; 5 bytes need one block.
    stream.SetSize(5);
    EXPECT_EQ(stream.GetSize(), 5);
    EXPECT_EQ(stream.GetPosition(), 5);
    EXPECT_EQ(stream.GetCapacity(), 8192u);
    EXPECT_EQ(MemoryContent(stream), data.substr(0, 5));

    const struct
    {
        std::int64_t size;
        std::uint32_t capacity;
    } cases[] = {{0, 8192}, {8191, 8192}, {8192, 16384}, {8193, 16384}, {65536, 73728}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        stream.SetSize(c.size);
        EXPECT_EQ(stream.GetCapacity(), c.capacity);
    }

    stream.Clear();
    EXPECT_EQ(stream.GetSize(), 0);
    EXPECT_EQ(stream.GetPosition(), 0);
    EXPECT_EQ(stream.GetCapacity(), 8192u);
}

TEST(TalMemoryStream, TruncateCutsTheSizeAndKeepsTheRoom)
{
    TalMemoryStream stream;
    const std::string data = PatternBytes(100000);
    stream.Write(data.data(), 100000);
    const void* block = stream.GetMemory();
    const std::uint32_t capacity = stream.GetCapacity();
    // Cuts the size to 300 and pulls the position down from 100000 to it, without reallocating.
    stream.Truncate(300);
    EXPECT_EQ(stream.GetSize(), 300);
    EXPECT_EQ(stream.GetPosition(), 300);
    EXPECT_EQ(stream.GetCapacity(), capacity);
    EXPECT_EQ(stream.GetMemory(), block);
    EXPECT_EQ(MemoryContent(stream), data.substr(0, 300));
    // Refilled within the room: the same block, nothing moved.
    stream.Write(data.data(), 90000);
    EXPECT_EQ(stream.GetMemory(), block);
    EXPECT_TRUE(MemoryContent(stream) == data.substr(0, 300) + data.substr(0, 90000));
    stream.SetPosition(10);
    stream.Truncate(200000); // larger: nothing changes
    EXPECT_EQ(stream.GetSize(), 90300);
    EXPECT_EQ(stream.GetPosition(), 10);
}

TEST(TalMemoryStream, ManySmallWritesKeepEveryByte)
{
    TalMemoryStream stream;
    const std::string data = PatternBytes(100000, 3);
    for (std::size_t at = 0; at < data.size(); at += 97)
    {
        // 100000 = 1030 * 97 + 90, so the last write carries only 90 bytes.
        const auto n = static_cast<std::int32_t>(std::min<std::size_t>(97, data.size() - at));
        ASSERT_EQ(stream.Write(data.data() + at, n), n);
    }
    EXPECT_TRUE(MemoryContent(stream) == data);
    // However many writes there are, the capacity stays a whole number of blocks.
    EXPECT_EQ(stream.GetCapacity() % 8192, 0u);
    EXPECT_GT(stream.GetCapacity(), 100000u);

    stream.SetPosition(99990);
    char tail[32];
    EXPECT_EQ(stream.Read(tail, 32), 10); // only what is left
    EXPECT_EQ(std::string(tail, 10), data.substr(99990));
    EXPECT_EQ(stream.Read(tail, 32), 0);
    EXPECT_TRUE(stream.Eof());
}

TEST(TalMemoryStream, PositionAndSeekRules)
{
    TalMemoryStream stream;
    stream.Write("0123456789", 10);

    stream.SetPosition(10); // exactly the size is allowed
    EXPECT_EQ(stream.GetPosition(), 10);
    // One past the size is refused here, unlike Seek from the beginning below.
    EXPECT_EQ(MessageOf([&] { stream.SetPosition(11); }),
              "[TalMemoryStream::SetPosition] Can't seek after EOF!");

    stream.SetPosition(0);
    EXPECT_EQ(MessageOf([&] { stream.Seek(1, -1); }),
              "[TalMemoryStream::Seek] Can't seek before BOF!");
    EXPECT_EQ(MessageOf([&] { stream.Seek(0, -1); }),
              "[TalMemoryStream::Seek] Can't seek before BOF!");
    EXPECT_EQ(MessageOf([&] { stream.Seek(2, 1); }),
              "[TalMemoryStream::Seek] Can't seek after EOF!");
    EXPECT_EQ(MessageOf([&] { stream.Seek(1, 11); }),
              "[TalMemoryStream::Seek] Can't seek after EOF!");
    // From the end by more than the size would wrap around.
    EXPECT_EQ(MessageOf([&] { stream.Seek(2, -11); }),
              "[TalMemoryStream::Seek] Can't seek before BOF!");

    // Traced: 0 + 4 = 4, then 4 - 1 = 3, then 10 - 2 = 8; origins 0, 1 and 2 count from the
    // beginning, the current position and the end.
    EXPECT_EQ(stream.Seek(1, 4), 4);
    EXPECT_EQ(stream.Seek(1, -1), 3);
    EXPECT_EQ(stream.Seek(2, -2), 8);
    EXPECT_EQ(stream.Seek(5, 0), 8); // unknown origin: nothing changes
    // A negative origin is unknown too, and the position stays at 8.
    EXPECT_EQ(stream.Seek(-1, 3), 8);
    EXPECT_EQ(stream.GetPosition(), 8);
}

TEST(TalMemoryStream, WriteAfterSeekingBeyondTheEndFillsTheGapWithZeros)
{
    TalMemoryStream stream;
    stream.Write("abc", 3);
    EXPECT_EQ(stream.Seek(0, 20000), 20000); // no check against the size
    char byte;
    // Reading past the end gives 0 bytes rather than an error.
    EXPECT_EQ(stream.Read(&byte, 1), 0);
    EXPECT_EQ(stream.Write("z", 1), 1);
    // The gap from 3 to 20000 becomes 19997 zero bytes, and the 'z' makes the size 20001.
    EXPECT_EQ(stream.GetSize(), 20001);
    const std::string content = MemoryContent(stream);
    EXPECT_EQ(content.substr(0, 3), "abc");
    EXPECT_EQ(content.substr(3, 19997), std::string(19997, '\0'));
    EXPECT_EQ(content.back(), 'z');
}

TEST(TalMemoryStream, SizeBeyondFourGigabytesIsRefusedAndTheStreamStaysUsable)
{
    TalMemoryStream stream;
    stream.Write("keep", 4);
    // 0xFFFFF000 / 8192 + 1 blocks would be 2^32 bytes, one more than a 32-bit capacity can hold,
    // so the request is refused and the content is left as it was.
    EXPECT_EQ(MessageOf([&] { stream.SetSize(0xFFFFF000); }),
              "[TalMemoryStream::SetSize] Can't allocate enough memory!");
    EXPECT_EQ(MemoryContent(stream), "keep");
    stream.Write("!", 1);
    EXPECT_EQ(MemoryContent(stream), "keep!");
}

TEST(TalStream, SaveToStreamCopiesInChunksOf65535)
{
    CountingMemoryStream source;
    const std::string data = PatternBytes(200000);
    source.Write(data.data(), 200000);
    source.SetPosition(12345); // the copy starts from the beginning anyway
    source.reads.clear();

    TalMemoryStream destination;
    destination.Write("head", 4); // written at the destination's position
    source.SaveToStream(&destination);

    // 200000 = 3 * 65535 + 3395, so there are three full chunks and one partial one, and no
    // further read once the size is reached.
    EXPECT_EQ(source.reads, (std::vector<std::int32_t>{65535, 65535, 65535, 3395}));
    EXPECT_EQ(source.GetPosition(), 200000);
    // The destination was at 4 after "head", so the copy lands after it and ends at 200004.
    EXPECT_EQ(destination.GetPosition(), 200004);
    EXPECT_TRUE(MemoryContent(destination) == "head" + data);
}

TEST(TalStream, SaveToStreamOfAnEmptyStreamWritesNothing)
{
    CountingMemoryStream source;
    TalMemoryStream destination;
    source.SaveToStream(&destination);
    // An empty source is not read at all.
    EXPECT_TRUE(source.reads.empty());
    EXPECT_EQ(destination.GetSize(), 0);
    EXPECT_EQ(MessageOf([&] { source.SaveToStream(nullptr); }),
              "[TalStream::SaveToStream] Destination stream is null!");
}

TEST(TalMemoryStream, SaveToFileWritesFromTheStartWithoutTruncating)
{
    TempDir dir;
    const std::string path = dir.Write("out.bin", "0123456789ABCDEF");
    TalMemoryStream stream;
    stream.Write("xyz", 3);
    // Overwrites the first three bytes of the 16-byte file and keeps the rest.
    stream.SaveToFile(path.c_str());

    TalMemoryStream fresh;
    const std::string newPath = dir.File("new.bin");
    fresh.Write("hello", 5);
    fresh.SaveToFile(newPath.c_str());

    EXPECT_EQ(ReadWholeFile(path), "xyz3456789ABCDEF");
    EXPECT_EQ(ReadWholeFile(newPath), "hello");
    // A path under a missing folder fails in TalFileStream's constructor, whose message passes
    // through SaveToFile unchanged.
    EXPECT_EQ(MessageOf([&] { stream.SaveToFile(dir.File("missing/x").c_str()); }),
              "[TalFileStream::TalFileStream] Can't open stream!");
}
