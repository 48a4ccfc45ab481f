#include "describers/TalTextReader.h"

#include "storage/TalException.h"
#include "tests/describers/TestStreams.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>

using TALTEXTREADER::TalTextReader;

namespace
{
std::string Lines(int count, const char* end)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "line " + std::to_string(i) + end;
    return text;
}

struct HeadCase
{
    const char* name;
    std::string file;
    std::uint32_t maxLines;
    std::string head;
};

std::vector<HeadCase> HeadCases()
{
    return {
        {"empty", "", 10, ""},
        {"no line break", "abc", 10, "abc"},
        {"12 CR LF lines, limit 10", Lines(12, "\r\n"), 10, Lines(9, "\r\n") + "line 10\r"},
        {"12 LF lines, limit 3", Lines(12, "\n"), 3, Lines(2, "\n") + "line 3\n"},
        {"blank lines count as one break", "a\r\n\r\nb\r\n\r\nc\r\nd", 2, "a\r\n\r\nb\r"},
        {"one long line", std::string(5000, 'x'), 10, std::string(1024, 'x')},
        {"UTF-16 little-endian", Utf16("Hi", false), 10, "Hi"},
        {"UTF-16 big-endian", Utf16("Hi", true), 10, "Hi"},
        {"UTF-16 lines", Utf16(Lines(4, "\r\n"), false), 2, "line 1\r\nline 2\r"},
        // A code unit above 0xFF keeps its low byte: U+0141 gives 0x41.
        {"UTF-16 above 0xFF", std::string("\xFF\xFE\x41\x01z\0", 6), 10, "Az"},
        {"UTF-16 odd last byte", std::string("\xFE\xFF\0H\0", 5), 10, "H"},
        {"UTF-8 mark is text", "\xEF\xBB\xBFok", 10, "\xEF\xBB\xBFok"},
        {"Latin-1 bytes pass", "caf\xE9", 10, "caf\xE9"},
    };
}
} // namespace

TEST(TalTextReader, HeadsOfFiles)
{
    TempDir dir;
    for (const HeadCase& c : HeadCases())
    {
        SCOPED_TRACE(c.name);
        TalTextReader reader;
        reader.SetMaxLines(c.maxLines);
        ASSERT_TRUE(reader.Open(dir.Write("file.txt", c.file).c_str()));
        EXPECT_EQ(std::string(reader.GetHead()), c.head);
        // A second call reads the head again from the start.
        EXPECT_EQ(std::string(reader.GetHead()), c.head);
    }
}

TEST(TalTextReader, HeadsThroughStreamsThatHandOutSmallChunks)
{
    for (const std::int32_t chunk : {1, 3, 7})
        for (const HeadCase& c : HeadCases())
        {
            SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
            TalTextReader reader;
            reader.SetMaxLines(c.maxLines);
            ASSERT_TRUE(reader.OpenStream(ChunkedStream::Make(c.file, chunk)));
            EXPECT_EQ(std::string(reader.GetHead()), c.head);
        }
}

TEST(TalTextReader, NulByteEndsTheTextTheCallerSees)
{
    TalTextReader reader;
    ASSERT_TRUE(reader.OpenStream(ChunkedStream::Make(std::string("ab\0cd\nef", 8), 4096)));
    EXPECT_STREQ(reader.GetHead(), "ab");
}

TEST(TalTextReader, LineLimitTakesOnlyOneToSixtyFour)
{
    TalTextReader reader;
    EXPECT_EQ(reader.GetMaxLines(), 10u);
    reader.SetMaxLines(0);
    reader.SetMaxLines(65);
    EXPECT_EQ(reader.GetMaxLines(), 10u);
    reader.SetMaxLines(64);
    EXPECT_EQ(reader.GetMaxLines(), 64u);
    reader.SetMaxLines(1);
    EXPECT_EQ(reader.GetMaxLines(), 1u);
}

TEST(TalTextReader, ErrorsAndMissingFiles)
{
    TempDir dir;
    TalTextReader reader;
    const struct
    {
        std::function<void()> action;
        const char* message;
    } cases[] = {
        {[&] { reader.Open(nullptr); }, "[TalTextReader::Open] FileName is null"},
        {[&] { reader.GetHead(); }, "[TalTextReader::GetHead] No file available"},
        {[&]
         {
             EXPECT_FALSE(reader.Open(dir.File("missing.txt").c_str()));
             reader.GetHead();
         },
         "[TalTextReader::GetHead] No file available"},
        {[&]
         {
             EXPECT_FALSE(reader.Open(dir.Path().c_str())); // a folder
             reader.GetHead();
         },
         "[TalTextReader::GetHead] No file available"},
        {[&]
         {
             ASSERT_TRUE(reader.Open(dir.Write("a.txt", "text").c_str()));
             reader.Close();
             reader.GetHead();
         },
         "[TalTextReader::GetHead] No file available"},
        // Read errors of the stream reach the caller as they are.
        {[&]
         {
             ASSERT_TRUE(reader.OpenStream(ChunkedStream::Make(Lines(50, "\n"), 16, 40)));
             reader.GetHead();
         },
         "[TalFileStream::Read] An error has occured when reading!"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        try
        {
            c.action();
            ADD_FAILURE() << "no exception";
        }
        catch (const TalException& e)
        {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}
