/*
 * Tests TalSQLiteQuery, which gathers SQL text with AddSQL, prepares it on a TalSQLiteDatabase,
 * binds named parameters, and steps through rows with Open, Next and First, reading fields by
 * index or by name. Each test opens a fresh file with a Configuration table of key and value text
 * and an empty Items table. Calls go in the order Prepare, bind, Open or ExecSQL, then Reset to
 * run again, and Close or Clear to start over; cursor settings change only while the query is
 * idle. Errors raise TalException with the operation's name and are also kept as the last error.
 */
#include "storage/TalSQLiteQuery.h"

#include "storage/TalException.h"
#include "storage/TalSQLiteCursor.h"
#include "storage/TalSQLiteDatabase.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/TempDir.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace
{
// Returns the raised TalException text, or "(nothing raised)" when the action finishes.
std::string MessageOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const TalException& error)
    {
        return error.what();
    }
    return "(nothing raised)";
}

class TalSQLiteQueryTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // 'Empty' holds empty text and 'Null' holds NULL, so the two can be compared. Items has an
        // integer primary key, so its rowids start at 1.
        _file = MakeSQLiteFile(_dir, "master.db3",
                               "create table Configuration(Key text, Value text);"
                               "insert into Configuration values('Version', '108');"
                               "insert into Configuration values('Empty', '');"
                               "insert into Configuration values('Null', NULL);"
                               "create table Items(Id integer primary key, Name text, Size integer,"
                               " Time real, Data blob);");
        _db.Open(_file.c_str());
    }

    TempDir _dir;
    std::string _file;
    TalSQLiteDatabase _db{3, 1000};
};
} // namespace

TEST_F(TalSQLiteQueryTest, AddSQLJoinsPiecesWithCRLFAndReadsByNameInAnyCase)
{
    TalSQLiteQuery query(&_db);
    query.AddSQL("select * from Configuration");
    query.AddSQL("where Key = 'Version'");
    // Every piece is followed by CRLF, the last one too.
    EXPECT_EQ(query.GetSQL(), "select * from Configuration\r\nwhere Key = 'Version'\r\n");
    query.Open();
    // Open steps to the first row: RecNo is 1 and Bof is true at once.
    EXPECT_EQ(query.GetRecNo(), 1);
    EXPECT_FALSE(query.Eof());
    EXPECT_TRUE(query.Bof());
    EXPECT_EQ(query.GetFieldAsInteger("Value"), 108);
    EXPECT_EQ(query.GetFieldAsInteger("value"), 108);
    EXPECT_STREQ(query.GetFieldAsString("KEY"), "Version");
    // Names match in any case. An unknown name gives -1, and reads of it give 0 or null, as does a
    // read at a column index past the end.
    EXPECT_EQ(query.FieldIndex("vALUE"), 1);
    EXPECT_EQ(query.FieldIndex("Nope"), -1);
    EXPECT_EQ(query.GetFieldAsInteger("Nope"), 0);
    EXPECT_EQ(query.GetFieldAsString("Nope"), nullptr);
    EXPECT_EQ(query.GetFieldAsDouble(7), 0.0);
    // The type uses SQLite's codes, 3 for text, and 0 for a column index that does not exist.
    EXPECT_EQ(query.GetFieldType(1), 3);
    EXPECT_EQ(query.GetFieldType(2), 0);
    query.Next();
    EXPECT_TRUE(query.Eof());
    EXPECT_FALSE(query.Bof());
    EXPECT_EQ(query.GetRecNo(), 1); // keeps the number of the last row
    // Next at the end changes nothing more.
    query.Next();
    EXPECT_TRUE(query.Eof());
}

TEST_F(TalSQLiteQueryTest, EmptyTextAndNullReadAsNull)
{
    TalSQLiteQuery query(&_db);
    // Leaves Empty and Null, in that order.
    query.AddSQL("select Key, Value from Configuration where Key <> 'Version' order by Key");
    query.Open();
    int rows = 0;
    while (!query.Eof())
    {
        SCOPED_TRACE(query.GetFieldAsString("Key"));
        // Empty text and NULL both read as null with size 0.
        EXPECT_EQ(query.GetFieldAsString("Value"), nullptr);
        EXPECT_EQ(query.GetFieldSize("Value"), 0);
        ++rows;
        query.Next();
    }
    EXPECT_EQ(rows, 2);
}

TEST_F(TalSQLiteQueryTest, EmptyResultLeavesEofAndZeroReads)
{
    TalSQLiteQuery query(&_db);
    query.AddSQL("select * from Configuration where Key = :Key");
    query.Prepare();
    // The parameter is named without its colon and in another case.
    EXPECT_TRUE(query.SetParamAsString("key", "absent"));
    query.Open();
    EXPECT_TRUE(query.Eof());
    // With no row, RecNo stays 0 and field reads give zero or null, while the column count still
    // comes from the statement.
    EXPECT_EQ(query.GetRecNo(), 0);
    EXPECT_EQ(query.GetFieldAsInteger("Value"), 0);
    EXPECT_EQ(query.GetFieldAsString("Key"), nullptr);
    EXPECT_EQ(query.GetColumnCount(), 2);
}

TEST_F(TalSQLiteQueryTest, PreparedInsertRunsRepeatedlyWithEveryParameterKind)
{
    TalSQLiteQuery insert(&_db);
    insert.AddSQL("insert into Items(Name, Size, Time, Data)");
    insert.AddSQL("values(:Name, :Size, :Time, :Data)");
    // Binding before Prepare returns false.
    EXPECT_FALSE(insert.SetParamAsInteger("Size", 1)); // not prepared yet
    insert.Prepare();
    EXPECT_EQ(insert.GetParamCount(), 4);
    // One transaction around all three inserts.
    _db.BeginTransaction(0);
    const char blob[] = {'\0', '\1', '\2'};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(insert.SetParamAsString("NAME", ("item" + std::to_string(i)).c_str()));
        // 5000000000 is past 32 bits, so the 64-bit setter is needed.
        EXPECT_TRUE(insert.SetParamAsInteger64("Size", 5000000000LL + i));
        EXPECT_TRUE(insert.SetParamAsDouble("Time", 45000.5 + i));
        if (i == 0)
            EXPECT_TRUE(insert.SetParamAsBlob("Data", blob, sizeof(blob)));
        else if (i == 1)
            EXPECT_FALSE(insert.SetParamAsBlob("Data", blob, 0)); // nothing bound: stays NULL
        else
            EXPECT_TRUE(insert.SetParamAsNull("Data"));
        // An unknown parameter name returns false.
        EXPECT_FALSE(insert.SetParamAsInteger("Missing", 1));
        insert.ExecSQL();
        // A fresh table with an integer primary key gives rowids 1, 2 and 3.
        EXPECT_EQ(_db.GetLastInsertedRowIdAsInteger(), i + 1);
        insert.Reset();
    }
    _db.CommitTransaction();

    TalSQLiteQuery read(&_db);
    read.AddSQL("select * from Items order by Id");
    read.Open();
    EXPECT_STREQ(read.GetFieldAsString("Name"), "item0");
    EXPECT_EQ(read.GetFieldAsInteger64("Size"), 5000000000LL);
    EXPECT_DOUBLE_EQ(read.GetFieldAsDouble("Time"), 45000.5);
    ASSERT_EQ(read.GetFieldSize("Data"), 3);
    EXPECT_EQ(std::memcmp(read.GetFieldAsBlob("Data"), blob, 3), 0);
    read.Next();
    // Row two bound no blob, and its Data reads back as NULL, type 5, not as row one's bytes,
    // though Reset ran between them.
    EXPECT_EQ(read.GetFieldAsBlob("Data"), nullptr);
    EXPECT_EQ(read.GetFieldType(read.FieldIndex("Data")), 5);
    read.Next();
    // An explicit NULL also reads back as null.
    EXPECT_EQ(read.GetFieldAsBlob("Data"), nullptr);
    read.Next();
    EXPECT_TRUE(read.Eof());
}

TEST_F(TalSQLiteQueryTest, BooleansAndIntegersBindAndRead)
{
    TalSQLiteQuery query(&_db);
    query.AddSQL("select :Flag as Flag, :Small as Small");
    query.Prepare();
    query.SetParamAsBoolean("Flag", true);
    query.SetParamAsInteger("Small", -7);
    query.Open();
    // The bound values come back through the select's aliases, looked up in lower case.
    EXPECT_TRUE(query.GetFieldAsBoolean("flag"));
    EXPECT_EQ(query.GetFieldAsInteger("small"), -7);
    EXPECT_EQ(query.GetFieldSize("small"), 2); // the length of SQLite's text form "-7"
}

TEST_F(TalSQLiteQueryTest, FailuresCarryTheOperationAndLeaveTheQueryUsable)
{
    TalSQLiteQuery query(&_db);
    query.AddSQL("selec * from Configuration");
    EXPECT_EQ(MessageOf([&] { query.Open(); }),
              "[TalSQLiteQuery::Prepare] near \"selec\": syntax error");
    EXPECT_FALSE(query.GetPrepared());
    EXPECT_EQ(query.GetLastError(), "[TalSQLiteQuery::Prepare] near \"selec\": syntax error");

    query.Clear();
    query.AddSQL("select * from Configuration");
    // ExecSQL on a statement that yields a row fails with SQLite's text for that result.
    EXPECT_EQ(MessageOf([&] { query.ExecSQL(); }),
              "[TalSQLiteQuery::ExecSQL] another row available");

    query.Clear();
    query.AddSQL("insert into Nowhere values(1)");
    // ExecSQL also prepares first, so a missing table is reported through Prepare.
    EXPECT_EQ(MessageOf([&] { query.ExecSQL(); }),
              "[TalSQLiteQuery::Prepare] no such table: Nowhere");

    query.Clear();
    query.AddSQL("create table Unique1(x unique)");
    query.ExecSQL();
    query.Clear();
    query.AddSQL("insert into Unique1 values(:X)");
    query.Prepare();
    query.SetParamAsInteger("X", 1);
    query.ExecSQL();
    query.Reset();
    // The key is bound to 1 again, so the second insert breaks the unique constraint.
    query.SetParamAsInteger("X", 1);
    EXPECT_EQ(MessageOf([&] { query.ExecSQL(); }),
              "[TalSQLiteQuery::ExecSQL] UNIQUE constraint failed: Unique1.x");
    EXPECT_TRUE(query.GetPrepared()); // the failing statement stays prepared
    // After the failure, Reset and a new value let the prepared statement run again.
    query.Reset();
    query.SetParamAsInteger("X", 2);
    query.ExecSQL();
    EXPECT_EQ(CountRows(_file, "Unique1"), 2);

    // A query needs a database; a null one is refused at construction.
    EXPECT_EQ(MessageOf([] { TalSQLiteQuery orphan(nullptr); }),
              "[TalSQLiteQuery::TalSQLiteQuery] No valid database found");
}

TEST_F(TalSQLiteQueryTest, CursorSettingsOnlyWhileIdleAndKeptAcrossClose)
{
    TalSQLiteQuery query(&_db);
    query.AddSQL("select * from Configuration");
    query.Prepare();
    // Prepared counts as busy, so both cursor settings are refused.
    EXPECT_EQ(
        MessageOf([&] { query.SetCursorType(1); }),
        "[TalSQLiteQuery::SetCursorType] Can't set cursor type when query is opened or prepared");
    EXPECT_EQ(
        MessageOf([&] { query.SetCursorStorage(1); }),
        "[TalSQLiteQuery::SetCursorStorage] Can't set cursor storage mode when query is opened "
        "or prepared");
    query.Close();
    query.SetCursorType(1);
    query.SetCursorStorage(1);
    // Clear empties the SQL and keeps both cursor settings.
    query.Clear();
    EXPECT_EQ(query.GetCursorType(), 1);
    EXPECT_EQ(query.GetCursorStorage(), 1);
    EXPECT_TRUE(query.GetSQL().empty());
}

TEST_F(TalSQLiteQueryTest, CachedModeReadsTheRowsAgainFromTheFirst)
{
    for (std::uint8_t storage : {0, 1})
    {
        SCOPED_TRACE(static_cast<int>(storage));
        TalSQLiteQuery query(&_db);
        query.SetCursorType(1);
        query.SetCursorStorage(storage);
        // Two rows with a small and a large integer, text, a real and NULL; the second row's Name
        // is empty text.
        query.AddSQL(
            "select 7 as Small, 123456 as Big, 'text' as Name, 2.5 as Real, NULL as Missing");
        query.AddSQL("union all select -999, -1000, '', 0.0, NULL");
        query.Open();
        int pass = 0;
        for (; pass < 2; ++pass)
        {
            // Each pass starts with First, and the second pass must repeat the first pass's
            // values.
            query.First();
            EXPECT_EQ(query.GetFieldAsInteger("Small"), 7);
            EXPECT_EQ(query.GetFieldAsInteger64("Big"), 123456);
            EXPECT_STREQ(query.GetFieldAsString("Name"), "text");
            EXPECT_DOUBLE_EQ(query.GetFieldAsDouble("Real"), 2.5);
            EXPECT_EQ(query.GetFieldAsString("Missing"), nullptr);
            query.Next();
            EXPECT_EQ(query.GetFieldAsInteger("Small"), -999);
            EXPECT_EQ(query.GetFieldAsInteger64("Big"), -1000);
            // Empty text from the cursor reads as null, as it does from the statement.
            EXPECT_EQ(query.GetFieldAsString("Name"), nullptr);
            query.Next();
            EXPECT_TRUE(query.Eof());
        }
        // The second pass came from the cursor: the statement finished once.
        EXPECT_EQ(query.GetCursor()->GetRowsCount(), 2);
    }
}

// SQLite answers a null connection with "out of memory", which sent users
// looking for a memory fault when only the catalog had been closed.
TEST(TalSQLiteQueryClosed, StatementsOnAClosedConnectionSaySo)
{
    TalSQLiteDatabase closed(TalSQLiteDatabase::LeaveThreadingAsIs, 1000);
    const std::string message =
        "[TalSQLiteQuery::Prepare] Can't prepare a statement on a closed connection!";
    using Step = std::function<void(TalSQLiteQuery&)>;
    const Step steps[] = {[](TalSQLiteQuery& q) { q.Prepare(); },
                          [](TalSQLiteQuery& q) { q.Open(); },
                          [](TalSQLiteQuery& q) { q.ExecSQL(); }};
    for (const Step& run : steps)
    {
        // A fresh query for each step, so each step starts unprepared.
        TalSQLiteQuery query(&closed);
        query.AddSQL("select 1");
        try
        {
            run(query);
            ADD_FAILURE() << "no exception";
        }
        catch (const TalException& error)
        {
            // Open and ExecSQL prepare first, so all three steps report through Prepare.
            EXPECT_EQ(std::string(error.what()), message);
            EXPECT_EQ(query.GetLastError(), message);
        }
    }
}
