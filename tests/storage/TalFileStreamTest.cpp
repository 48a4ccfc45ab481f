/*
 * Exercises TalFileStream against real files in a temporary folder. It covers the creation and
 * access codes passed to the constructor, the refusal of anything but regular files, reading,
 * writing, sizing and seeking, and temporary files that are removed along with the stream. The
 * third constructor argument picks reading, writing or both; the fifth decides what happens to an
 * existing or missing file; and a true second argument makes the file temporary. Errors arrive as
 * TalException texts, which MessageOf turns into strings for comparison.
 */
#include "storage/TalFileStream.h"

#include "storage/TalException.h"
#include "storage/TalMemoryStream.h"
#include "tests/storage/StreamTestHelpers.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(TalFileStream, CreationCodesOnExistingAndMissingFiles)
{
    // Each row states what one creation code does to an existing 11-byte file and to a missing
    // one; a sizeOfExisting of 0 means the code truncated the file.
    const struct
    {
        int creation;
        bool opensExisting;
        std::int64_t sizeOfExisting; // after opening
        bool createsMissing;
    } cases[] = {
        {0, true, 0, true},   // always create
        {1, false, 0, true},  // create new
        {2, true, 11, true},  // open always, unchanged
        {3, true, 11, false}, // open existing
        {4, true, 0, false},  // truncate existing
        {9, true, 0, false},  // any other code truncates too
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.creation);
        // A fresh folder per code, so files made by one row cannot change the next.
        TempDir dir;
        const std::string existing = dir.Write("old.txt", "old content");
        const std::string missing = dir.File("new.txt");

        if (c.opensExisting)
        {
            TalFileStream stream(existing.c_str(), false, 2, 2, c.creation);
            EXPECT_EQ(stream.GetSize(), c.sizeOfExisting);
        }
        else
            EXPECT_EQ(MessageOf([&] { TalFileStream(existing.c_str(), false, 2, 2, c.creation); }),
                      "[TalFileStream::TalFileStream] Can't open stream!");

        if (c.createsMissing)
        {
            TalFileStream stream(missing.c_str(), false, 2, 2, c.creation);
            EXPECT_TRUE(fs::exists(missing));
        }
        else
        {
            EXPECT_EQ(MessageOf([&] { TalFileStream(missing.c_str(), false, 2, 2, c.creation); }),
                      "[TalFileStream::TalFileStream] Can't open stream!");
            // A refused open must not leave an empty file behind.
            EXPECT_FALSE(fs::exists(missing));
        }
    }
}

TEST(TalFileStream, AccessCodesLimitReadingAndWriting)
{
    TempDir dir;
    const std::string path = dir.Write("data.bin", "abcdef");
    char buffer[8];
    {
        // Access 0 opens for reading only: a read that asks for 8 bytes gets the 6 that exist, and
        // a write throws.
        TalFileStream reader(path.c_str(), false, 0, 2, 3);
        EXPECT_EQ(reader.Read(buffer, 8), 6);
        EXPECT_EQ(MessageOf([&] { reader.Write("x", 1); }),
                  "[TalFileStream::Write] An error has occured when writing!");
    }
    {
        // Access 1 writes without truncating, so "XY" overwrites the first two bytes and gives
        // "XYcdef" below.
        TalFileStream writer(path.c_str(), false, 1, 2, 3);
        EXPECT_EQ(writer.Write("XY", 2), 2);
        EXPECT_EQ(MessageOf([&] { writer.Read(buffer, 1); }),
                  "[TalFileStream::Read] An error has occured when reading!");
    }
    EXPECT_EQ(ReadWholeFile(path), "XYcdef");
}

TEST(TalFileStream, OnlyRegularFilesOpen)
{
    TempDir dir;
    const std::string pipe = dir.File("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // A pipe with no writer would block a reader forever; a folder reads nothing.
    for (const std::string& path : {pipe, dir.Path().string(), std::string()})
    {
        SCOPED_TRACE(path);
        EXPECT_EQ(MessageOf([&] { TalFileStream(path.c_str(), false, 0, 2, 3); }),
                  "[TalFileStream::TalFileStream] Can't open stream!");
    }
    EXPECT_EQ(MessageOf([] { TalFileStream(nullptr, false, 0, 2, 3); }),
              "[TalFileStream::TalFileStream] Can't open stream!");
}

TEST(TalFileStream, ReadWriteSizeAndPosition)
{
    TempDir dir;
    const std::string path = dir.File("data.bin");
    // Creation code 0 on a missing path makes an empty file, so Eof already holds before any
    // write.
    TalFileStream stream(path.c_str(), false, 2, 2, 0);
    EXPECT_TRUE(stream.Eof());
    const std::string data = PatternBytes(300000);
    EXPECT_EQ(stream.Write(data.data(), 300000), 300000);
    EXPECT_EQ(stream.GetPosition(), 300000);
    EXPECT_TRUE(stream.Eof());

    stream.SetPosition(1000);
    EXPECT_EQ(stream.GetSize(), 300000);
    EXPECT_EQ(stream.GetPosition(), 1000); // GetSize keeps the position
    EXPECT_FALSE(stream.Eof());

    stream.SetPosition(299990);
    char buffer[64];
    EXPECT_EQ(stream.Read(buffer, 64), 10);
    EXPECT_EQ(std::string(buffer, 10), data.substr(299990));
    EXPECT_EQ(stream.Read(buffer, 64), 0); // at the end: 0, no error
    EXPECT_EQ(stream.Read(buffer, 0), 0);

    stream.SetSize(100); // shrink: the position goes to the new end
    EXPECT_EQ(stream.GetPosition(), 100);
    EXPECT_EQ(stream.GetSize(), 100);
    stream.SetSize(5000); // grow: zeros beyond the old end
    EXPECT_EQ(stream.GetSize(), 5000);
    // A negative position or size throws instead of wrapping around.
    EXPECT_EQ(MessageOf([&] { stream.SetPosition(-1); }),
              "[TalFileStream::SetPosition] Can't seek to new position!");
    EXPECT_EQ(MessageOf([&] { stream.SetSize(-1); }),
              "[TalFileStream::SetSize] Can't seek to new position!");

    // Clear empties the file on disk as well, not only the stream's view of it.
    stream.Clear();
    EXPECT_EQ(stream.GetSize(), 0);
    EXPECT_EQ(fs::file_size(path), 0u);
}

TEST(TalFileStream, SeekRules)
{
    TempDir dir;
    const std::string path = dir.Write("ten.bin", "0123456789");
    TalFileStream stream(path.c_str(), false, 2, 2, 3);

    // Origin 0 counts from the beginning, 1 from the current position and 2 from the end. A
    // negative offset from the beginning, or a move below 0 from the current position, is refused
    // as before BOF; a move past the size from the current position or the end is refused as after
    // EOF.
    EXPECT_EQ(MessageOf([&] { stream.Seek(1, -1); }),
              "[TalFileStream::Seek] Can't seek before BOF!");
    EXPECT_EQ(MessageOf([&] { stream.Seek(0, -1); }),
              "[TalFileStream::Seek] Can't seek before BOF!");
    EXPECT_EQ(MessageOf([&] { stream.Seek(2, 1); }), "[TalFileStream::Seek] Can't seek after EOF!");
    EXPECT_EQ(MessageOf([&] { stream.Seek(1, 11); }),
              "[TalFileStream::Seek] Can't seek after EOF!");
    EXPECT_EQ(MessageOf([&] { stream.Seek(5, 0); }), "[TalFileStream::Seek] Unknown SEEK Origin!");
    // From the end, 10 - 11 = -1 fails in the seek itself, unlike TalMemoryStream, which reports
    // it as before BOF.
    EXPECT_EQ(MessageOf([&] { stream.Seek(2, -11); }),
              "[TalFileStream::Seek] Can't seek to new position!");

    // Traced: 0 + 4 = 4, then 4 - 1 = 3, then 10 - 2 = 8.
    EXPECT_EQ(stream.Seek(1, 4), 4);
    EXPECT_EQ(stream.Seek(1, -1), 3);
    EXPECT_EQ(stream.Seek(2, -2), 8);
    EXPECT_EQ(stream.Seek(0, 25), 25); // beyond the end is allowed from the beginning
    EXPECT_TRUE(stream.Eof());
    // Seeking past the end leaves the size at 10.
    EXPECT_EQ(stream.GetSize(), 10);
}

TEST(TalFileStream, TemporaryFileLivesExactlyAsLongAsTheStream)
{
    TempDir dir;
    const std::string path = dir.File("cache.tmp");
    {
        // The file is created readable and writable by its owner only, mode 0600.
        TalFileStream stream(path.c_str(), true, 2, 2, 0);
        stream.Write("row", 3);
        EXPECT_TRUE(fs::exists(path));
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_FALSE(fs::exists(path));

    // Deleted by hand: unique_ptr's noexcept reset would turn the error into a crash.
    TalFileStream* stream = new TalFileStream(path.c_str(), true, 2, 2, 0);
    // Removing the file first makes the destructor's own removal fail, so delete throws.
    fs::remove(path);
    EXPECT_EQ(MessageOf([&] { delete stream; }),
              "[TalFileStream::~TalFileStream] Can't delete temporary created file!");
}

TEST(TalFileStream, DeletionErrorDuringUnwindingLeavesTheFirstError)
{
    TempDir dir;
    const std::string path = dir.File("cache.tmp");
    try
    {
        // The destructor's removal fails while "first" is already in flight. Throwing then would
        // end the program through std::terminate, so reaching the catch below shows the destructor
        // stays quiet during unwinding.
        TalFileStream stream(path.c_str(), true, 2, 2, 0);
        fs::remove(path);
        throw std::runtime_error("first");
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "first");
    }
}

TEST(TalFileStream, SaveToStreamBetweenFileAndMemory)
{
    TempDir dir;
    const std::string data = PatternBytes(200000, 5);
    const std::string source = dir.Write("in.bin", data);
    TalFileStream input(source.c_str(), false, 0, 2, 3);
    TalMemoryStream memory;
    // SaveToStream copies from the beginning and leaves the source at its end.
    input.SaveToStream(&memory);
    EXPECT_TRUE(input.Eof());
    ASSERT_EQ(memory.GetSize(), 200000);

    const std::string target = dir.File("out.bin");
    {
        // Creation code 2 creates the missing file; the stream is destroyed at the closing brace,
        // before the file is read back.
        TalFileStream output(target.c_str(), false, 2, 2, 2);
        memory.SaveToStream(&output);
    }
    EXPECT_TRUE(ReadWholeFile(target) == data);
}
