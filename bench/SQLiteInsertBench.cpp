// Inserting 1,000,000 rows in one transaction through a prepared TalSQLiteQuery,
// against the same loop on the bare SQLite C interface. Run both in one process so
// the disk and the library are the same: bench_sqlite_insert --benchmark_repetitions=3
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace
{
// Both loops insert this many rows in a single transaction.
constexpr int RowCount = 1000000;
const char* const Schema = "create table Files(Id integer primary key autoincrement, "
                           "Name text, Ext text, Size integer, Attr integer, Modified real)";

// The name includes the process id, and any old file is removed first, so each iteration starts
// from an empty table. The schema is created with the bare C interface, outside the timed part.
std::string FreshDatabase()
{
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("quarnel-bench-" + std::to_string(getpid()) + ".db3"))
                                 .string();
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, Schema, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

// The timed part covers opening, preparing, the inserts, the commit and the close; creating and
// removing the file are not timed.
void WrapperInsert(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::string path = FreshDatabase();
        state.ResumeTiming();
        {
            TalSQLiteDatabase db(TalSQLiteDatabase::LeaveThreadingAsIs,
                                 TalSQLiteDatabase::DefaultBusyTimeout);
            db.Open(path.c_str());
            TalSQLiteQuery insert(&db);
            insert.AddSQL("insert into Files(Name, Ext, Size, Attr, Modified)");
            insert.AddSQL("values(:Name, :Ext, :Size, :Attr, :Modified)");
            insert.Prepare();
            db.BeginTransaction(0);
            for (int i = 0; i < RowCount; ++i)
            {
                // Both loops rebuild the name string for every row, so the difference between them
                // comes from the interfaces alone.
                const std::string name = "file" + std::to_string(i);
                insert.SetParamAsString("Name", name.c_str());
                insert.SetParamAsString("Ext", "txt");
                insert.SetParamAsInteger64("Size", i * 37LL);
                insert.SetParamAsInteger("Attr", 10000);
                insert.SetParamAsDouble("Modified", 45000.0 + i / 86400.0);
                insert.ExecSQL();
                insert.Reset();
            }
            db.CommitTransaction();
        }
        state.PauseTiming();
        std::filesystem::remove(path);
        state.ResumeTiming();
    }
}

// Takes the same steps as the wrapper: prepare, begin, bind five parameters by position, step,
// reset, commit, close.
void BareInsert(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::string path = FreshDatabase();
        state.ResumeTiming();
        {
            sqlite3* db = nullptr;
            // The file can be opened without SQLITE_OPEN_CREATE because FreshDatabase has already
            // created it.
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_busy_timeout(db, TalSQLiteDatabase::DefaultBusyTimeout);
            sqlite3_stmt* insert = nullptr;
            sqlite3_prepare_v2(db,
                               "insert into Files(Name, Ext, Size, Attr, Modified)\r\n"
                               "values(:Name, :Ext, :Size, :Attr, :Modified)\r\n",
                               -1, &insert, nullptr);
            sqlite3_exec(db, "BEGIN DEFERRED TRANSACTION", nullptr, nullptr, nullptr);
            for (int i = 0; i < RowCount; ++i)
            {
                const std::string name = "file" + std::to_string(i);
                // SQLITE_TRANSIENT makes SQLite copy the text, because name is destroyed at the
                // end of each iteration.
                sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 2, "txt", -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(insert, 3, i * 37LL);
                sqlite3_bind_int(insert, 4, 10000);
                sqlite3_bind_double(insert, 5, 45000.0 + i / 86400.0);
                sqlite3_step(insert);
                sqlite3_reset(insert);
                sqlite3_clear_bindings(insert);
            }
            sqlite3_exec(db, "COMMIT TRANSACTION", nullptr, nullptr, nullptr);
            sqlite3_finalize(insert);
            sqlite3_close(db);
        }
        state.PauseTiming();
        std::filesystem::remove(path);
        state.ResumeTiming();
    }
}
} // namespace

// Each benchmark runs exactly three iterations, and each iteration inserts all rows into a fresh
// file.
BENCHMARK(BareInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WrapperInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
