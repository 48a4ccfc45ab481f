#pragma once

#include <cstdint>

class TalSQLiteDatabase;

// Begins a transaction at construction and rolls it back at destruction unless
// Commit ran, so that no path out of a block (return or exception) leaves the
// file locked with half a change in it.
class TalTransaction
{
  public:
    // type as in TalSQLiteDatabase::BeginTransaction; raises its failures.
    explicit TalTransaction(TalSQLiteDatabase* database, std::int8_t type = 0);
    ~TalTransaction();
    TalTransaction(const TalTransaction&) = delete;
    TalTransaction& operator=(const TalTransaction&) = delete;

    // Raises SQLite's failure and stays open, so the destructor rolls back.
    void Commit();

  private:
    TalSQLiteDatabase* _m_Database;
    bool _m_Committed = false;
};
