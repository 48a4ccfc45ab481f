/*
 * Tests TalSQLiteDatabase and the TalTransaction guard built on it: opening and closing a SQLite
 * file, transaction state and messages, vacuum, the progress routine, the busy time-out, and
 * read-only detection. Failures raise TalException, whose text starts with the bracketed operation
 * name, and MessageOf turns each into a string so the exact text can be compared. Several tests
 * hold a lock with a second connection or with a raw sqlite3 statement left on a row, then check
 * how the first connection's transaction calls behave.
 */
#include "storage/TalSQLiteDatabase.h"

#include "storage/TalException.h"
#include "storage/TalSQLiteQuery.h"
#include "storage/TalTransaction.h"
#include "tests/support/ReadOnlyPlace.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace
{
// Runs the action and returns the TalException text, or "(nothing raised)" when the action
// finishes; any other exception passes through.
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
} // namespace

TEST(TalSQLiteDatabase, OpenRefusesBadNamesAndNeverCreatesAFile)
{
    TempDir dir;
    // The second argument is the busy time-out in milliseconds, as BusyTimeOutIsAppliedAtOpen
    // measures.
    TalSQLiteDatabase db(3, 60000);
    EXPECT_EQ(MessageOf([&] { db.Open(""); }), "[TalSQLiteDatabase::Open] Invalid file name");
    EXPECT_EQ(MessageOf([&] { db.Open(nullptr); }), "[TalSQLiteDatabase::Open] Invalid file name");

    const std::string missing = dir.File("missing.qnc");
    // A missing file is not created: Open fails with SQLite's own text.
    EXPECT_EQ(MessageOf([&] { db.Open(missing.c_str()); }),
              "[TalSQLiteDatabase::Open] unable to open database file");
    EXPECT_FALSE(std::filesystem::exists(missing));

    const std::string text = dir.Write("notes.txt", std::string(4096, 'x'));
    // A text file gets past the open itself, but the first schema read, the table-name refresh,
    // fails and carries that function's name.
    EXPECT_EQ(MessageOf([&] { db.Open(text.c_str()); }),
              "[TalSQLiteDatabase::RefreshTablesName] file is not a database");
    // The same text is kept as the last error.
    EXPECT_EQ(db.GetLastError(), "[TalSQLiteDatabase::RefreshTablesName] file is not a database");

    // Still usable after every failure.
    const std::string good =
        MakeSQLiteFile(dir, "good.qnc", "create table A(x); create table B(y);");
    db.Open(good.c_str());
    // After the earlier failures, the same object opens a good file and lists its two tables, A
    // before B.
    EXPECT_EQ(db.GetTablesCount(), 2);
    EXPECT_EQ(db.GetTablesName().at(0), "A");
    EXPECT_EQ(db.GetTablesName().at(1), "B");
    // The file name is the one passed to the last successful Open.
    EXPECT_EQ(db.GetFileName(), good);
}

TEST(TalSQLiteDatabase, EveryOperationOnAClosedConnectionRaisesItsMessage)
{
    // Never opened, so every call below meets a closed connection.
    TalSQLiteDatabase db(3, 1000);
    const struct
    {
        std::function<void()> action;
        const char* message;
    } cases[] = {
        {[&] { db.BeginTransaction(0); }, "[TalSQLiteDatabase::BeginTransaction] Can't start an "
                                          "transaction on a closed connection!"},
        {[&] { db.CommitTransaction(); }, "[TalSQLiteDatabase::CommitTransaction] Can't commit an "
                                          "transaction on a closed connection!"},
        {[&] { db.RollbackTransaction(); },
         "[TalSQLiteDatabase::RollbackTransaction] Can't rollback "
         "an transaction on a closed connection!"},
        {[&] { db.ForceTransactionToStop(); },
         "[TalSQLiteDatabase::ForceTransactionToStop] Can't "
         "force to stop an transaction on a closed connection!"},
        {[&] { db.RefreshTablesName(); },
         "[TalSQLiteDatabase::RefreshTablesName] Can't get table name on a closed connection!"},
        {[&] { db.Vacuum(); },
         "[TalSQLiteDatabase::Vacuum] Can't vacuum a database on a closed connection!"},
        {[&] { db.SetProgressRoutine(10, nullptr); },
         "[TalSQLiteDatabase::SetProgressRoutine] Can't "
         "set a progress routine on a closed connection!"},
        {[&] { db.GetLastInsertedRowIdAsInteger(); },
         "[TalSQLiteDatabase::GetLastInsertedRowIdAsInteger] Can't get last rowid on a closed "
         "connection!"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        // Each call must raise exactly its own operation's message.
        EXPECT_EQ(MessageOf(c.action), c.message);
    }
    db.Close(); // closing a closed connection does nothing
    // The handle stays null after the extra Close.
    EXPECT_EQ(db.GetHandle(), nullptr);
}

TEST(TalSQLiteDatabase, TransactionStatesAndMessages)
{
    TempDir dir;
    const std::string file = MakeSQLiteFile(dir, "t.qnc", "create table T(x);");
    TalSQLiteDatabase db(3, 1000);
    db.Open(file.c_str());

    // With no transaction open, commit and rollback are refused with a message of their own.
    EXPECT_EQ(MessageOf([&] { db.CommitTransaction(); }),
              "[TalSQLiteDatabase::CommitTransaction] Can't commit an closed transaction!");
    EXPECT_EQ(MessageOf([&] { db.RollbackTransaction(); }),
              "[TalSQLiteDatabase::RollbackTransaction] Can't rollback an closed transaction!");
    db.ForceTransactionToStop(); // nothing open: no statement, no error
    EXPECT_FALSE(db.GetInTransaction());

    // Types 0, 1, 2 and 7 each begin a transaction. A second begin inside it is refused, and the
    // row inserted under it is rolled back.
    for (std::int8_t type : {0, 1, 2, 7})
    {
        SCOPED_TRACE(type);
        db.BeginTransaction(type);
        EXPECT_EQ(
            MessageOf([&] { db.BeginTransaction(0); }),
            "[TalSQLiteDatabase::BeginTransaction] Can't start an transaction already started!");
        EXPECT_TRUE(db.GetInTransaction()); // the first one stays open
        ASSERT_EQ(
            sqlite3_exec(db.GetHandle(), "insert into T values(1)", nullptr, nullptr, nullptr),
            SQLITE_OK);
        db.RollbackTransaction();
        EXPECT_FALSE(db.GetInTransaction());
    }
    // After the four rollbacks the table is still empty.
    EXPECT_EQ(CountRows(file, "T"), 0);

    db.BeginTransaction(0);
    sqlite3_exec(db.GetHandle(), "insert into T values(1)", nullptr, nullptr, nullptr);
    db.CommitTransaction();
    // The committed row is seen when the file is counted.
    EXPECT_EQ(CountRows(file, "T"), 1);

    db.BeginTransaction(0);
    sqlite3_exec(db.GetHandle(), "insert into T values(2)", nullptr, nullptr, nullptr);
    // Forcing a stop while a transaction is open discards its insert, as a rollback would.
    db.ForceTransactionToStop();
    EXPECT_FALSE(db.GetInTransaction());
    EXPECT_EQ(CountRows(file, "T"), 1);

    // The rolled-back insert still set the last inserted rowid to 2; SQLite does not reset it on
    // rollback.
    EXPECT_EQ(db.GetLastInsertedRowIdAsInteger(), 2);
}

TEST(TalSQLiteDatabase, FailedCommitKeepsTheTransactionOpen)
{
    TempDir dir;
    const std::string file = MakeSQLiteFile(dir, "t.qnc", "create table T(x);");
    // Both busy time-outs are 0, so a lock conflict fails at once instead of waiting.
    TalSQLiteDatabase writer(3, 0);
    TalSQLiteDatabase reader(3, 0);
    writer.Open(file.c_str());
    reader.Open(file.c_str());

    // A reader in the middle of a statement keeps its shared lock; the commit then
    // cannot take its exclusive lock and, with no busy time-out, fails at once.
    sqlite3_stmt* reading = nullptr;
    // Committed outside any transaction, so the reader has a row to stop on.
    ASSERT_EQ(
        sqlite3_exec(writer.GetHandle(), "insert into T values(0)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_prepare_v2(reader.GetHandle(), "select x from T", -1, &reading, nullptr),
              SQLITE_OK);
    // The reader's statement is left on its row, not finalized, so the reader keeps its shared
    // lock.
    ASSERT_EQ(sqlite3_step(reading), SQLITE_ROW);

    writer.BeginTransaction(0);
    ASSERT_EQ(
        sqlite3_exec(writer.GetHandle(), "insert into T values(1)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    EXPECT_EQ(MessageOf([&] { writer.CommitTransaction(); }),
              "[TalSQLiteDatabase::CommitTransaction] database is locked");
    // After the failed commit, the transaction is still open and can be rolled back.
    EXPECT_TRUE(writer.GetInTransaction());
    // Finalizing ends the reader's statement and with it its lock.
    sqlite3_finalize(reading);
    writer.RollbackTransaction();
    // Only the row inserted before the transaction remains.
    EXPECT_EQ(CountRows(file, "T"), 1);
}

TEST(TalSQLiteDatabase, VacuumAndProgressRoutine)
{
    TempDir dir;
    // 2000 rows of 100 random bytes, all deleted, leave free pages in the file, so a vacuum must
    // make it smaller.
    const std::string file =
        MakeSQLiteFile(dir, "t.qnc",
                       "create table T(x); with recursive n(i) as (select 1 union all select i+1 "
                       "from n where i<2000)"
                       " insert into T select randomblob(100) from n; delete from T;");
    const auto before = std::filesystem::file_size(file);
    TalSQLiteDatabase db(3, 1000);
    db.Open(file.c_str());

    // Static, so the capture-less lambda can count its calls and still convert to a plain function
    // pointer; it is reset because a static keeps its value between runs.
    static int calls = 0;
    calls = 0;
    // The routine counts its calls and returns 0; the vacuum must call it at least once.
    db.SetProgressRoutine(10,
                          [](void*)
                          {
                              ++calls;
                              return 0;
                          });
    db.Vacuum();
    EXPECT_GT(calls, 0);
    EXPECT_LT(std::filesystem::file_size(file), before);

    // A zero count with a null routine turns it off, so the next vacuum calls nothing.
    db.SetProgressRoutine(0, nullptr);
    calls = 0;
    db.Vacuum();
    EXPECT_EQ(calls, 0);

    db.BeginTransaction(0);
    // Inside a transaction, the vacuum fails with SQLite's text under the Vacuum prefix.
    EXPECT_EQ(MessageOf([&] { db.Vacuum(); }),
              "[TalSQLiteDatabase::Vacuum] cannot VACUUM from within a transaction");
    db.RollbackTransaction();
}

TEST(TalSQLiteDatabase, RandomTextIsASignedDecimalNumber)
{
    TalSQLiteDatabase db(3, 1000);
    for (int i = 0; i < 20; ++i)
    {
        const std::string text = db.GetRandomText();
        ASSERT_FALSE(text.empty());
        // Parsing and printing back must give the same text: no leading zeros or plus sign, and a
        // value that fits in a long long.
        EXPECT_EQ(std::to_string(std::stoll(text)), text);
    }
}

TEST(TalSQLiteDatabase, BusyTimeOutIsAppliedAtOpen)
{
    TempDir dir;
    const std::string file = MakeSQLiteFile(dir, "t.qnc", "create table T(x);");
    // The holder has a time-out of 0 and takes an exclusive lock.
    TalSQLiteDatabase holder(3, 0);
    holder.Open(file.c_str());
    holder.BeginTransaction(2); // exclusive: nobody else may even read

    // The waiter's 200 ms time-out must already hold during Open, since Open's own table refresh
    // is what meets the lock.
    TalSQLiteDatabase waiter(3, 200);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(MessageOf([&] { waiter.Open(file.c_str()); }),
              "[TalSQLiteDatabase::RefreshTablesName] database is locked");
    // At least 150 ms, under the 200 ms time-out, shows the waiter waited instead of failing at
    // once.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    holder.RollbackTransaction();
    // The same object opens again after a failed Open.
    waiter.Open(file.c_str()); // usable again once the lock is gone
    EXPECT_EQ(waiter.GetTablesCount(), 1);
}

// A file the process cannot write opens for reading all the same and says so
// before the first write, whichever way it is out of reach: without the
// folder's permission SQLite would open read-write and fail only when it
// makes its journal.
TEST(TalSQLiteDatabase, FileOutOfWriteReachOpensReadOnly)
{
    using Kind = ReadOnlyPlace::Kind;
    // Each kind puts the file out of write reach in a different way; kinds that cannot be set up
    // here are skipped.
    for (const Kind kind :
         {Kind::FilePermission, Kind::FolderPermission, Kind::ReadOnlyMount, Kind::Immutable})
    {
        SCOPED_TRACE(ReadOnlyPlace::Name(kind));
        TempDir dir;
        std::filesystem::create_directory(dir.File("catalogs"));
        const std::string file =
            MakeSQLiteFile(dir, "catalogs/t.qnc", "create table T(x); insert into T values(7);");
        {
            // Before the place is restricted, the file opens writable and RequireWritable accepts
            // it.
            TalSQLiteDatabase writable(3, 1000);
            writable.Open(file.c_str());
            EXPECT_FALSE(writable.GetReadOnly());
            writable.RequireWritable();
        }
        const ReadOnlyPlace place(kind, file);
        if (!place.Active())
        {
            std::printf("skipped: a %s cannot be made here\n", ReadOnlyPlace::Name(kind));
            continue;
        }
        TalSQLiteDatabase db(3, 1000);
        db.Open(file.c_str());
        // GetReadOnly reports the state, and the tables can still be read.
        EXPECT_TRUE(db.GetReadOnly());
        EXPECT_EQ(db.GetTablesCount(), 1);
        EXPECT_EQ(MessageOf([&] { db.RequireWritable(); }),
                  file + " is read-only: no write permission on the file or on its folder, or a "
                         "read-only file system");
        db.BeginTransaction(0); // reading in a transaction needs no journal
        EXPECT_EQ(sqlite3_exec(db.GetHandle(), "select * from T", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // The insert must fail on the read-only connection.
        EXPECT_NE(
            sqlite3_exec(db.GetHandle(), "insert into T values(8)", nullptr, nullptr, nullptr),
            SQLITE_OK);
        db.RollbackTransaction();
        db.Close();
        // Close clears the read-only flag.
        EXPECT_FALSE(db.GetReadOnly());
        // No journal file is left beside the catalog.
        EXPECT_FALSE(std::filesystem::exists(file + "-journal"));
    }
}

// The guard every transaction site uses: committed work stays, anything that
// leaves the block early (an exception, a return) rolls back and unlocks the file.
TEST(TalTransaction, CommitKeepsAndLeavingWithoutCommitRollsBack)
{
    TempDir dir;
    const std::string file = MakeSQLiteFile(dir, "t.db", "create table T (Id integer);");
    TalSQLiteDatabase db(TalSQLiteDatabase::LeaveThreadingAsIs, 1000);
    db.Open(file.c_str());
    const auto insert = [&db]
    {
        TalSQLiteQuery query(&db);
        query.AddSQL("insert into T (Id) values (1)");
        query.ExecSQL();
    };
    {
        // The transaction is committed, so the guard's destructor has nothing to roll back.
        TalTransaction transaction(&db);
        insert();
        transaction.Commit();
    }
    EXPECT_FALSE(db.GetInTransaction());
    // The exception leaving the block runs the guard's destructor, which rolls back the insert.
    EXPECT_THROW(
        {
            TalTransaction transaction(&db);
            insert();
            throw TalException("stop");
        },
        TalException);
    EXPECT_FALSE(db.GetInTransaction());
    {
        TalTransaction transaction(&db);
        insert();
        // Nested begins are refused as BeginTransaction refuses them.
        EXPECT_THROW(TalTransaction{&db}, TalException);
    }
    // Only the first, committed insert remains: the throw and the block with the refused nested
    // begin both ended without a commit.
    EXPECT_EQ(CountRows(file, "T"), 1);
    // A connection closed under the guard leaves it nothing to do.
    {
        TalTransaction transaction(&db);
        // The connection closes while the guard is alive, and the guard's destructor must then
        // raise nothing.
        db.Close();
    }
}

// The helper commits its work, and a failure inside it undoes all of it; an
// immediate transaction holds the write lock before its first statement.
TEST(TalTransaction, InTransactionCommitsOrRollsBackWholeAndKindsTakeTheirLocks)
{
    TempDir dir;
    const std::string file = MakeSQLiteFile(dir, "t.db", "create table T (Id integer);");
    // A busy time-out of 0, so the lock conflict below fails at once.
    TalSQLiteDatabase db(TalSQLiteDatabase::LeaveThreadingAsIs, 0);
    db.Open(file.c_str());
    const auto insert = [&db]
    {
        TalSQLiteQuery query(&db);
        query.AddSQL("insert into T (Id) values (1)");
        query.ExecSQL();
    };
    // InTransaction runs the function inside a transaction and commits when it returns.
    TalTransaction::InTransaction(&db, insert);
    // The throw after two inserts rolls both back, and the exception passes on to the caller.
    EXPECT_THROW(TalTransaction::InTransaction(&db,
                                               [&]
                                               {
                                                   insert();
                                                   insert();
                                                   throw TalException("stop");
                                               }),
                 TalException);
    EXPECT_FALSE(db.GetInTransaction());
    // Only the row from the first call remains.
    EXPECT_EQ(CountRows(file, "T"), 1);

    TalSQLiteDatabase other(TalSQLiteDatabase::LeaveThreadingAsIs, 0);
    other.Open(file.c_str());
    {
        // A deferred transaction takes no lock when it begins, so other's immediate transaction
        // can begin and commit while it is open.
        TalTransaction deferred(&db, TalTransaction::Kind::Deferred);
        // Nothing is locked yet: the other connection may still take the write lock.
        TalTransaction::InTransaction(
            &other, [] {}, TalTransaction::Kind::Immediate);
    }
    {
        // An immediate begin takes the write lock at once, so other's immediate begin fails and
        // other is left outside any transaction.
        TalTransaction immediate(&db, TalTransaction::Kind::Immediate);
        EXPECT_THROW(TalTransaction(&other, TalTransaction::Kind::Immediate), TalException);
        EXPECT_FALSE(other.GetInTransaction());
    }
}
