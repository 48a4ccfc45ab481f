/*
 * Tests a row cursor that copies the current row of an open TalSQLiteQuery into storage and reads
 * cells back by row and column. SetUp builds a seven-column Cells table and points TMPDIR at a
 * fresh tmp folder. Each test compares the cursor with what the statement itself answers, in
 * storage modes 0 and 1. Mode 1 keeps its rows in one temporary file, so tests count and size the
 * files in that folder to see how cells are laid out and when the file goes away. Cached queries
 * (cursor type 1) build the cursor themselves on Open and drop it on Close.
 */
#include "storage/TalSQLiteCursor.h"

#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"
#include "tests/storage/StreamTestHelpers.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Points the temporary folder of this process at the test's own folder.
class TemporaryFolderOverride
{
  public:
    // Saves any earlier TMPDIR before overwriting it, so the destructor can put the old value
    // back, or unset the variable if there was none.
    explicit TemporaryFolderOverride(const fs::path& folder)
    {
        if (const char* old = std::getenv("TMPDIR"))
            _m_Old = old;
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolderOverride()
    {
        if (_m_Old)
            setenv("TMPDIR", _m_Old->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

  private:
    // Empty when TMPDIR was unset at construction; the destructor then removes the variable
    // instead of restoring a value.
    std::optional<std::string> _m_Old;
};

class TalSQLiteCursorTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The four rows cover integers on each side of four and of eight characters, both 64-bit
        // limits, reals, UTF-8 and padded text, blobs with a leading zero and an empty blob, empty
        // text, NULL, and text that looks numeric.
        _m_File = MakeSQLiteFile(
            _m_Dir, "catalog.qnc",
            "create table Cells(A, B, C, D, E, F, G);"
            "insert into Cells values(7, 123456, 2.5, 'text', x'00FF10', '', NULL);"
            "insert into Cells values(-999, -1000, -0.125, 'ünï', x'', '12abc', NULL);"
            "insert into Cells values(9999, 10000, 1e300, ' 42', x'31', '3.75', 4);"
            "insert into Cells values(-2147483649, 9223372036854775807,"
            " 0.0, '-9', x'2D39', 'x', -9223372036854775808);");
        _m_Database.Open(_m_File.c_str());
        // TMPDIR is redirected before the folder exists, and the folder is made right after, so
        // every cursor built in a test finds it. The override is declared last among the members,
        // so it is destroyed first and restores TMPDIR before TempDir removes the folder.
        _m_Folder.emplace(_m_Dir.Path() / "tmp");
        fs::create_directory(_m_Dir.Path() / "tmp");
    }

    // Files of cursors in the temporary folder.
    std::vector<fs::path> CursorFiles() const
    {
        std::vector<fs::path> files;
        // Lists every entry in the tmp folder; mode 1 cursors put their file there, so the count
        // is the number of cursors that hold a file.
        for (const auto& entry : fs::directory_iterator(_m_Dir.Path() / "tmp"))
            files.push_back(entry.path());
        return files;
    }

    TempDir _m_Dir;
    std::string _m_File;
    TalSQLiteDatabase _m_Database{3, 1000};
    std::optional<TemporaryFolderOverride> _m_Folder;
};

} // namespace

TEST_F(TalSQLiteCursorTest, KeepsEveryKindOfCellAndReadsItLikeTheStatement)
{
    // Both storage modes must give the same answers; only mode 1 is ever checked against a file on
    // disk.
    for (std::uint8_t storage : {0, 1})
    {
        SCOPED_TRACE(static_cast<int>(storage));
        TalSQLiteQuery query(&_m_Database);
        query.AddSQL("select * from Cells");
        query.Open();
        TalSQLiteCursor cursor(storage, &query);

        // What the statement itself answers, row by row, for every read.
        struct Expected
        {
            std::int32_t type, size, integer;
            std::int64_t integer64;
            double real;
            std::optional<std::string> text;
        };
        std::vector<Expected> expected;
        for (int row = 0; !query.Eof(); ++row, query.Next())
        {
            // The row is appended before the statement is probed, so the cursor copies the values
            // before any of the conversions below run on them.
            cursor.AppendCurrentRow();
            for (std::int32_t column = 0; column < query.GetColumnCount(); ++column)
            {
                // The type first: SQLite's own conversions change it.
                Expected e{};
                e.type = query.GetFieldType(column);
                e.integer = query.GetFieldAsInteger(column);
                e.integer64 = query.GetFieldAsInteger64(column);
                e.real = query.GetFieldAsDouble(column);
                // GetFieldAsString gives null for NULL and for empty text, and text then stays
                // empty; otherwise the copy uses the reported size, not strlen.
                if (const char* text = query.GetFieldAsString(column))
                    e.text =
                        std::string(text, static_cast<std::size_t>(query.GetFieldSize(column)));
                // Read after the text conversion, the size is the length of the text form, e.g. 6
                // for the integer 123456, which is what the cursor reports as the cell size.
                e.size = query.GetFieldSize(column);
                expected.push_back(e);
            }
        }
        // One row in the cursor for each statement row: the four inserted rows.
        ASSERT_EQ(cursor.GetRowsCount(), 4);

        for (std::int32_t row = 0; row < 4; ++row)
            for (std::int32_t column = 0; column < 7; ++column)
            {
                SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
                // Expected entries were pushed row by row, seven to a row, so row 2, column 3 is
                // entry 17.
                const Expected& e = expected[static_cast<std::size_t>(row * 7 + column)];
                EXPECT_EQ(cursor.GetCellType(row, column), e.type);
                if (e.type != 2) // a real keeps its 8 bytes as its size
                {
                    EXPECT_EQ(cursor.GetCellSize(row, column), e.size);
                }
                EXPECT_EQ(cursor.GetCellAsInteger(row, column), e.integer);
                EXPECT_EQ(cursor.GetCellAsInteger64(row, column), e.integer64);
                EXPECT_DOUBLE_EQ(cursor.GetCellAsDouble(row, column), e.real);
                const char* text = cursor.GetCellAsString(row, column);
                if (e.text)
                {
                    ASSERT_NE(text, nullptr);
                    EXPECT_STREQ(text, e.text->c_str()); // a blob's text stops at its zero
                }
                else
                    EXPECT_EQ(text, nullptr); // NULL and empty text alike
            }
        // A blob keeps bytes a text read would cut at the zero.
        const auto* blob = static_cast<const unsigned char*>(cursor.GetCellAsBlob(0, 4));
        ASSERT_NE(blob, nullptr);
        EXPECT_EQ(std::vector<unsigned char>(blob, blob + 3),
                  (std::vector<unsigned char>{0x00, 0xFF, 0x10}));
        // Row 1's E cell is the empty blob x'', which the cursor returns as null, as it does for
        // empty text.
        EXPECT_EQ(cursor.GetCellAsBlob(1, 4), nullptr);
    }
}

TEST_F(TalSQLiteCursorTest, IntegersTakeFourBytesUpToFourCharactersElseEight)
{
    // Each case is selected on its own, so the file holds one integer and its size shows what one
    // integer takes: "-999" has four characters and takes 4 bytes, "-1000" has five and takes 8.
    const struct
    {
        const char* value;
        std::int32_t textLength;
        std::uintmax_t bytes;
    } cases[] = {{"7", 1, 4},     {"123456", 6, 8}, {"-999", 4, 4},
                 {"-1000", 5, 8}, {"9999", 4, 4},   {"10000", 5, 8}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        TalSQLiteQuery query(&_m_Database);
        // The literal gives an integer column whose text form is exactly the case's value, so
        // textLength is that text's length.
        query.AddSQL(std::string("select ") + c.value);
        query.Open();
        TalSQLiteCursor cursor(1, &query);
        cursor.AppendCurrentRow();
        EXPECT_EQ(cursor.GetCellSize(0, 0), c.textLength);
        // Every value fits in 32 bits, so both widths must read back the same number that atoll
        // and atoi give.
        EXPECT_EQ(cursor.GetCellAsInteger64(0, 0), std::atoll(c.value));
        EXPECT_EQ(cursor.GetCellAsInteger(0, 0), std::atoi(c.value));
        const auto files = CursorFiles();
        // A fresh cursor is made for each case, and the previous one's file is gone once it leaves
        // the loop body, so exactly one file remains.
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(fs::file_size(files[0]), c.bytes);
    }
}

TEST_F(TalSQLiteCursorTest, TemporaryFileExistsOnlyWhileTheCursorLives)
{
    TalSQLiteQuery query(&_m_Database);
    query.AddSQL("select * from Cells");
    query.Open();
    {
        // Building the cursor alone creates the file, before any row is appended.
        TalSQLiteCursor cursor(1, &query);
        const auto files = CursorFiles();
        ASSERT_EQ(files.size(), 1u);
        // The name carries a number that may be negative, and the file mode lets only the owner
        // read and write.
        EXPECT_TRUE(std::regex_match(files[0].filename().string(),
                                     std::regex("CursorData_-?[0-9]+\\.bin")));
        EXPECT_EQ(fs::status(files[0]).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
    // Leaving the block destroys the cursor, which deletes its file.
    EXPECT_TRUE(CursorFiles().empty());

    // The cursor of a cached query goes with Close.
    TalSQLiteQuery cached(&_m_Database);
    // With cursor type 1, Open builds the cursor itself, so one file appears without any
    // AppendCurrentRow call.
    cached.SetCursorType(1);
    cached.SetCursorStorage(1);
    cached.AddSQL("select * from Cells");
    cached.Open();
    EXPECT_EQ(CursorFiles().size(), 1u);
    cached.Close();
    EXPECT_TRUE(CursorFiles().empty());
}

TEST_F(TalSQLiteCursorTest, ALostTemporaryFileIsReportedWhenTheCursorGoes)
{
    TalSQLiteQuery query(&_m_Database);
    query.AddSQL("select * from Cells");
    query.Open();
    // Made on the heap so the delete can run inside MessageOf after the file is gone.
    auto* cursor = new TalSQLiteCursor(1, &query);
    // With the file removed under it, the cursor's destruction cannot delete it, and the file
    // stream's destructor raises.
    fs::remove(CursorFiles().at(0));
    EXPECT_EQ(MessageOf([&] { delete cursor; }),
              "[TalFileStream::~TalFileStream] Can't delete temporary created file!");

    // Through the query: Close reports it and leaves the query idle; a query
    // destroyed with such a cursor says nothing and does not abort.
    TalSQLiteQuery cached(&_m_Database);
    cached.SetCursorType(1);
    cached.SetCursorStorage(1);
    cached.AddSQL("select * from Cells");
    cached.Open();
    fs::remove(CursorFiles().at(0));
    EXPECT_EQ(MessageOf([&] { cached.Close(); }),
              "[TalFileStream::~TalFileStream] Can't delete temporary created file!");
    EXPECT_FALSE(cached.GetPrepared());
    EXPECT_EQ(cached.GetCursor(), nullptr);
    // Reopening makes a new cursor and a new file. Removing that file too means the query,
    // destroyed at the end of the test, meets the same lost file.
    cached.Open();
    fs::remove(CursorFiles().at(0));
}

TEST_F(TalSQLiteCursorTest, ConstructionFailures)
{
    const std::string owner =
        "[TalSQLiteCursor::TalSQLiteCursor] Owner query is NULL, not prepared or query had "
        "already an cursor";
    // A null owner is refused with the same message as the two cases below.
    EXPECT_EQ(MessageOf([] { TalSQLiteCursor(0, nullptr); }), owner);

    TalSQLiteQuery query(&_m_Database);
    query.AddSQL("select * from Cells");
    // SQL added but never prepared: the query is not prepared, so the cursor is refused.
    EXPECT_EQ(MessageOf([&] { TalSQLiteCursor(0, &query); }), owner);

    query.SetCursorType(1);
    query.Open();
    ASSERT_NE(query.GetCursor(), nullptr);
    // The cached query already owns the cursor that Open built, so a second cursor is refused.
    EXPECT_EQ(MessageOf([&] { TalSQLiteCursor(0, &query); }), owner);

    TalSQLiteQuery plain(&_m_Database);
    plain.AddSQL("select * from Cells");
    // Prepared, with no cursor of its own, this query is a valid owner, so the remaining failures
    // come from the storage mode and from the file.
    plain.Prepare();
    // Only modes 0 and 1 are known.
    EXPECT_EQ(MessageOf([&] { TalSQLiteCursor(2, &plain); }),
              "[TalSQLiteCursor::TalSQLiteCursor] Unknown storage mode");

    // A temporary folder that cannot take files: the file stream's own error.
    fs::permissions(_m_Dir.Path() / "tmp", fs::perms::owner_read | fs::perms::owner_exec);
    if (::access((_m_Dir.Path() / "tmp").c_str(), W_OK) != 0) // root writes anyway
    {
        EXPECT_EQ(MessageOf([&] { TalSQLiteCursor(1, &plain); }),
                  "[TalFileStream::TalFileStream] Can't open stream!");
    }
}

TEST_F(TalSQLiteCursorTest, ClearStartsAgainFromAnEmptyStream)
{
    for (std::uint8_t storage : {0, 1})
    {
        SCOPED_TRACE(static_cast<int>(storage));
        TalSQLiteQuery query(&_m_Database);
        // One text column and one integer column, so the file sizes are easy to add up.
        query.AddSQL("select D, B from Cells");
        query.Open();
        TalSQLiteCursor cursor(storage, &query);
        cursor.AppendCurrentRow();
        query.Next();
        cursor.AppendCurrentRow();
        // Clear drops both rows; in mode 1 the file is emptied to zero bytes, not removed.
        cursor.Clear();
        EXPECT_EQ(cursor.GetRowsCount(), 0);
        if (storage == 1)
        {
            EXPECT_EQ(fs::file_size(CursorFiles().at(0)), 0u);
        }

        // The query moves on to the third row, ' 42' and 10000; the cursor numbers it row 0, since
        // it now holds only this row.
        query.Next();
        cursor.AppendCurrentRow();
        EXPECT_EQ(cursor.GetRowsCount(), 1);
        EXPECT_STREQ(cursor.GetCellAsString(0, 0), " 42");
        EXPECT_EQ(cursor.GetCellAsInteger64(0, 1), 10000);
        if (storage == 1)
        {
            // ' 42' takes its three characters and 10000, with five characters, takes eight bytes:
            // 3 + 8 = 11.
            EXPECT_EQ(fs::file_size(CursorFiles().at(0)), 3u + 8u);
        }
    }
}

TEST_F(TalSQLiteCursorTest, CachedQueryReadsManyRowsAgainWithoutRunningTheStatement)
{
    for (std::uint8_t storage : {0, 1})
    {
        SCOPED_TRACE(static_cast<int>(storage));
        TalSQLiteQuery query(&_m_Database);
        query.SetCursorType(1);
        query.SetCursorStorage(storage);
        // random() differs on every run of the statement.
        query.AddSQL(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 5000)");
        query.AddSQL(
            "select i as Id, random() as R, substr(hex(randomblob(20)), 1, i % 40) as Name from n");
        query.Open();

        // The random values from the first read, kept to tell reads from the cursor apart from
        // fresh runs of the statement.
        std::vector<std::int64_t> randoms;
        std::vector<std::string> names;
        // Half the rows, back to the first, then on to the end: kept rows and
        // fresh rows follow each other without a gap.
        for (int i = 0; i < 2500; ++i, query.Next())
            randoms.push_back(query.GetFieldAsInteger64("R"));
        // First returns to row one. These rows must come from the cursor, since running the
        // statement again would give new random values.
        query.First();
        for (int i = 0; i < 2500; ++i, query.Next())
            ASSERT_EQ(query.GetFieldAsInteger64("R"), randoms[static_cast<std::size_t>(i)]);
        // Past the kept rows, the query goes on stepping the statement and must add each new row
        // to the cursor.
        for (; !query.Eof(); query.Next())
            randoms.push_back(query.GetFieldAsInteger64("R"));
        ASSERT_EQ(randoms.size(), 5000u);

        // A last pass from the start reads all 5000 rows from the cursor.
        query.First();
        for (int i = 0; !query.Eof(); ++i, query.Next())
        {
            ASSERT_EQ(query.GetRecNo(), i + 1);
            ASSERT_EQ(query.GetFieldAsInteger("Id"), i + 1);
            ASSERT_EQ(query.GetFieldAsInteger64("R"), randoms[static_cast<std::size_t>(i)]);
            const char* name = query.GetFieldAsString("Name");
            // Name has Id % 40 hex characters. Every fortieth row substr gives empty text, which
            // reads as null, so null counts as length 0.
            ASSERT_EQ(name == nullptr ? 0u : std::strlen(name),
                      static_cast<std::size_t>((i + 1) % 40));
        }
        // Each row was copied once, across all three passes.
        EXPECT_EQ(query.GetCursor()->GetRowsCount(), 5000);
    }
}
