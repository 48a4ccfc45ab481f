#pragma once

#include <cstdint>
#include <map>
#include <string>

struct sqlite3;

// One connection to one SQLite database file. SQLite is linked at build time,
// so the library path of the original design is gone and with it the
// "not found" failures. Every failure raises TalException.
class TalSQLiteDatabase
{
  public:
    // Called every N virtual-machine steps; a non-zero result interrupts the statement.
    using ProgressRoutine = int (*)(void* connection);

    // Threading modes: SingleThread, MultiThread, LeaveThreadingAsIs; any other is serialized.
    static constexpr std::uint8_t SingleThread = 0;
    static constexpr std::uint8_t MultiThread = 1;
    static constexpr std::uint8_t LeaveThreadingAsIs = 3;
    // How long a statement waits for another program's lock on the file.
    static constexpr std::int32_t DefaultBusyTimeout = 60000;

    TalSQLiteDatabase(std::uint8_t threadingMode, std::int32_t busyTimeout);
    ~TalSQLiteDatabase();
    TalSQLiteDatabase(const TalSQLiteDatabase&) = delete;
    TalSQLiteDatabase& operator=(const TalSQLiteDatabase&) = delete;

    // Opens an existing file; never creates one. Read-write where this
    // process may write both the file and its folder (SQLite makes its
    // journal there), otherwise read-only: GetReadOnly() says which, and a
    // write then fails with SQLite's "attempt to write a readonly database".
    void Open(const char* fileName);
    void Close();
    sqlite3* GetHandle() const { return _m_Handle; }

    // type: 1 immediate, 2 exclusive, anything else deferred. No nesting.
    void BeginTransaction(std::int8_t type = 0);
    void CommitTransaction();
    void RollbackTransaction();
    // Rolls back an open transaction and never reports SQLite's failure.
    void ForceTransactionToStop();

    void RefreshTablesName();
    void Vacuum();
    void SetProgressRoutine(int instructionCount, ProgressRoutine routine);
    // A signed decimal number from SQLite's generator; valid until the next call.
    const char* GetRandomText();
    std::int32_t GetLastInsertedRowIdAsInteger();

    const std::string& GetFileName() const { return _m_FileName; }
    bool GetReadOnly() const { return _m_ReadOnly; }
    // Raises TalException naming the file when it was opened read-only.
    void RequireWritable() const;
    bool GetInTransaction() const { return _m_InTransaction; }
    // Whether SQLite itself still holds a transaction open: some failures (a
    // full disk, an I/O error) make it roll back on its own, whatever
    // GetInTransaction says.
    bool GetTransactionActive() const;
    std::int32_t GetBusyTimeout() const { return _m_BusyTimeout; }
    const std::map<std::int32_t, std::string>& GetTablesName() const { return _m_TablesName; }
    std::int32_t GetTablesCount() const { return _m_TablesCount; }
    const std::string& GetLastError() const { return _m_LastError; }

  private:
    void RequireHandle(const char* closedMessage) const;
    [[noreturn]] void RaiseSQLiteError(const char* prefix);
    void RunTransactionStatement(const char* statement, const char* prefix);

    std::string _m_FileName;
    sqlite3* _m_Handle = nullptr;
    std::int32_t _m_BusyTimeout = 0;
    bool _m_InTransaction = false;
    bool _m_ReadOnly = false;
    std::map<std::int32_t, std::string> _m_TablesName;
    std::int32_t _m_TablesCount = 0;
    std::string _m_LastError;
    char _m_RandomText[16] = {};
};
