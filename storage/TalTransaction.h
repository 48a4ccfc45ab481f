#pragma once

#include <cstdint>

class TalSQLiteDatabase;

// Begins a transaction at construction and rolls it back at destruction unless
// Commit ran, so that no path out of a block (return or exception) leaves the
// file locked with half a change in it.
class TalTransaction
{
  public:
    // When SQLite takes the file's locks: at the first statement, at once for
    // writing, or at once for everything.
    enum class Kind : std::int8_t
    {
        Deferred = 0,
        Immediate = 1,
        Exclusive = 2,
    };

    // Raises TalSQLiteDatabase::BeginTransaction's failures.
    explicit TalTransaction(TalSQLiteDatabase* database, Kind kind = Kind::Deferred);
    ~TalTransaction();
    TalTransaction(const TalTransaction&) = delete;
    TalTransaction& operator=(const TalTransaction&) = delete;

    // Raises SQLite's failure and stays open, so the destructor rolls back.
    void Commit();

    // Runs work in a transaction and commits it; an exception from either
    // rolls everything back and reaches the caller.
    template <typename Work>
    static void InTransaction(TalSQLiteDatabase* database, Work&& work, Kind kind = Kind::Deferred)
    {
        TalTransaction transaction(database, kind);
        work();
        transaction.Commit();
    }

  private:
    TalSQLiteDatabase* _m_Database;
    bool _m_Committed = false;
};
