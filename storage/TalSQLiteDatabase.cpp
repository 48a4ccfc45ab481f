/*
 * Wraps one SQLite connection. Open makes it read-write, or read-only when SQLite or the folder
 * check shows it cannot write, and then reads the names of its tables; Close releases it.
 * BeginTransaction sets the connection's own _m_InTransaction flag, and a successful Commit or
 * Rollback or ForceTransactionToStop clears it, whereas GetTransactionActive asks SQLite directly.
 * SQLite errors are stored in _m_LastError and thrown as TalException. The constructor hands the
 * threading mode to sqlite3_config, which takes effect only before SQLite is initialised.
 */
#include "storage/TalSQLiteDatabase.h"

#include "storage/TalException.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace
{
// Whether this process may create files in the folder holding the database:
// without it SQLite opens read-write but fails at the first write, when it
// makes its journal. The effective ids and capabilities decide, as for the
// journal's own creation.
bool FolderWritable(const char* databasePath)
{
    if (databasePath == nullptr || databasePath[0] == '\0')
        return true; // a memory or temporary database has no folder
    std::string folder = databasePath;
    const std::string::size_type slash = folder.rfind('/');
    // "/data/app.db" gives "/data", "/app.db" gives "/", and "app.db" gives ".".
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    // AT_EACCESS checks with the effective ids, not the real ones.
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0;
}
} // namespace

TalSQLiteDatabase::TalSQLiteDatabase(std::uint8_t threadingMode, std::int32_t busyTimeout)
    : _m_BusyTimeout(busyTimeout)
{
    if (threadingMode == LeaveThreadingAsIs)
        return;
    int option = SQLITE_CONFIG_SERIALIZED;
    if (threadingMode == SingleThread)
        option = SQLITE_CONFIG_SINGLETHREAD;
    else if (threadingMode == MultiThread)
        option = SQLITE_CONFIG_MULTITHREAD;
    // Refused once SQLite is initialised; the library then keeps its mode, as intended.
    sqlite3_config(option);
}

TalSQLiteDatabase::~TalSQLiteDatabase()
{
    Close();
}

void TalSQLiteDatabase::RequireHandle(const char* closedMessage) const
{
    if (_m_Handle == nullptr)
        throw TalException(closedMessage);
}

void TalSQLiteDatabase::RaiseSQLiteError(const char* prefix)
{
    _m_LastError = std::string(prefix) + sqlite3_errmsg(_m_Handle);
    throw TalException(_m_LastError);
}

void TalSQLiteDatabase::Open(const char* fileName)
{
    // Close runs first, so reopening releases the previous handle and table list.
    Close();
    if (fileName == nullptr || fileName[0] == '\0')
        throw TalException("[TalSQLiteDatabase::Open] Invalid file name");
    _m_FileName = fileName;
    // Without SQLITE_OPEN_CREATE, a missing file is an error rather than a new empty database.
    if (sqlite3_open_v2(fileName, &_m_Handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        RaiseSQLiteError("[TalSQLiteDatabase::Open] ");
    // SQLite itself falls back to reading a file it may not write (permissions,
    // an immutable file, a read-only file system); the folder it cannot see.
    _m_ReadOnly = sqlite3_db_readonly(_m_Handle, "main") == 1;
    // The filename SQLite resolved, so the folder checked is the one holding the file it opened.
    if (!_m_ReadOnly && !FolderWritable(sqlite3_db_filename(_m_Handle, "main")))
    {
        // The read-write handle is dropped and the file reopened read-only, so later writes are
        // refused by RequireWritable instead of failing at the journal.
        sqlite3_close_v2(_m_Handle);
        _m_Handle = nullptr;
        _m_ReadOnly = true;
        if (sqlite3_open_v2(fileName, &_m_Handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            RaiseSQLiteError("[TalSQLiteDatabase::Open] ");
    }
    // The busy timeout belongs to the connection, so it is set again on every open.
    sqlite3_busy_timeout(_m_Handle, _m_BusyTimeout);
    RefreshTablesName();
}

void TalSQLiteDatabase::Close()
{
    if (_m_Handle != nullptr)
        sqlite3_progress_handler(_m_Handle, 0, nullptr, this);
    _m_TablesName.clear();
    _m_TablesCount = 0;
    if (_m_Handle != nullptr)
    {
        // sqlite3_close_v2 defers the close past statements a caller forgot to finalize,
        // where plain close would leave the handle (and the file) open for good.
        sqlite3_close_v2(_m_Handle);
        _m_Handle = nullptr;
    }
    _m_InTransaction = false;
    _m_ReadOnly = false;
}

void TalSQLiteDatabase::RequireWritable() const
{
    if (_m_ReadOnly)
        throw TalException(_m_FileName +
                           " is read-only: no write permission on the file or on its folder, or "
                           "a read-only file system");
}

void TalSQLiteDatabase::RefreshTablesName()
{
    RequireHandle(
        "[TalSQLiteDatabase::RefreshTablesName] Can't get table name on a closed connection!");
    _m_TablesName.clear();
    _m_TablesCount = 0;
    // Only rows of type 'table' are listed; views and indexes are left out.
    static const char Statement[] = "select name from sqlite_master where type = 'table'";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(_m_Handle, Statement, sizeof(Statement) - 1, &statement, nullptr) !=
        SQLITE_OK)
        RaiseSQLiteError("[TalSQLiteDatabase::RefreshTablesName] ");
    for (;;)
    {
        const int result = sqlite3_step(statement);
        if (result == SQLITE_DONE)
            break;
        if (result != SQLITE_ROW)
        {
            // The message is read before finalize, and finalize runs before the throw, so the
            // statement is not left open.
            _m_LastError =
                std::string("[TalSQLiteDatabase::RefreshTablesName] ") + sqlite3_errmsg(_m_Handle);
            sqlite3_finalize(statement);
            throw TalException(_m_LastError);
        }
        const unsigned char* name = sqlite3_column_text(statement, 0);
        // Each name goes at the next index; a null name is stored as an empty string.
        _m_TablesName[_m_TablesCount++] = name ? reinterpret_cast<const char*>(name) : "";
    }
    sqlite3_finalize(statement);
}

void TalSQLiteDatabase::BeginTransaction(std::int8_t type)
{
    RequireHandle(
        "[TalSQLiteDatabase::BeginTransaction] Can't start an transaction on a closed connection!");
    if (_m_InTransaction)
        throw TalException(
            "[TalSQLiteDatabase::BeginTransaction] Can't start an transaction already started!");
    // Type 0, or any value other than 1 or 2, gives a deferred transaction.
    const char* statement = "BEGIN DEFERRED TRANSACTION";
    if (type == 1)
        statement = "BEGIN IMMEDIATE TRANSACTION";
    else if (type == 2)
        statement = "BEGIN EXCLUSIVE TRANSACTION";
    if (sqlite3_exec(_m_Handle, statement, nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        _m_InTransaction = false;
        RaiseSQLiteError("[TalSQLiteDatabase::BeginTransaction] ");
    }
    // Set only after SQLite accepted the BEGIN.
    _m_InTransaction = true;
}

void TalSQLiteDatabase::RunTransactionStatement(const char* statement, const char* prefix)
{
    // A failure keeps the transaction flagged open so the caller can still end it.
    if (sqlite3_exec(_m_Handle, statement, nullptr, nullptr, nullptr) != SQLITE_OK)
        RaiseSQLiteError(prefix);
    // Cleared only after the statement succeeds.
    _m_InTransaction = false;
}

void TalSQLiteDatabase::CommitTransaction()
{
    RequireHandle("[TalSQLiteDatabase::CommitTransaction] Can't commit an transaction on a closed "
                  "connection!");
    if (!_m_InTransaction)
        throw TalException(
            "[TalSQLiteDatabase::CommitTransaction] Can't commit an closed transaction!");
    RunTransactionStatement("COMMIT TRANSACTION", "[TalSQLiteDatabase::CommitTransaction] ");
}

void TalSQLiteDatabase::RollbackTransaction()
{
    RequireHandle("[TalSQLiteDatabase::RollbackTransaction] Can't rollback an transaction on a "
                  "closed connection!");
    if (!_m_InTransaction)
        throw TalException(
            "[TalSQLiteDatabase::RollbackTransaction] Can't rollback an closed transaction!");
    RunTransactionStatement("ROLLBACK TRANSACTION", "[TalSQLiteDatabase::RollbackTransaction] ");
}

void TalSQLiteDatabase::ForceTransactionToStop()
{
    RequireHandle("[TalSQLiteDatabase::ForceTransactionToStop] Can't force to stop an transaction "
                  "on a closed connection!");
    if (_m_InTransaction)
    {
        // Used in error handlers: the rollback is all that can be done, its failure changes
        // nothing.
        sqlite3_exec(_m_Handle, "ROLLBACK TRANSACTION", nullptr, nullptr, nullptr);
    }
    // Cleared whether or not the rollback ran or succeeded.
    _m_InTransaction = false;
}

void TalSQLiteDatabase::Vacuum()
{
    RequireHandle("[TalSQLiteDatabase::Vacuum] Can't vacuum a database on a closed connection!");
    if (sqlite3_exec(_m_Handle, "VACUUM", nullptr, nullptr, nullptr) != SQLITE_OK)
        RaiseSQLiteError("[TalSQLiteDatabase::Vacuum] ");
}

void TalSQLiteDatabase::SetProgressRoutine(int instructionCount, ProgressRoutine routine)
{
    RequireHandle("[TalSQLiteDatabase::SetProgressRoutine] Can't set a progress routine on a "
                  "closed connection!");
    // this is passed as the routine's user data, and an instructionCount of 0 or less disables the
    // handler.
    sqlite3_progress_handler(_m_Handle, instructionCount, routine, this);
}

const char* TalSQLiteDatabase::GetRandomText()
{
    std::int32_t value = 0;
    // A random 32-bit value, which may be negative, so the text may start with '-'.
    sqlite3_randomness(sizeof(value), &value);
    // The same buffer is overwritten on each call, so the returned text is valid only until the
    // next call.
    std::snprintf(_m_RandomText, sizeof(_m_RandomText), "%i", value);
    return _m_RandomText;
}

bool TalSQLiteDatabase::GetTransactionActive() const
{
    // SQLite's autocommit state also covers transactions begun by plain statements, which the flag
    // does not see.
    return _m_Handle != nullptr && sqlite3_get_autocommit(_m_Handle) == 0;
}

std::int32_t TalSQLiteDatabase::GetLastInsertedRowIdAsInteger()
{
    RequireHandle("[TalSQLiteDatabase::GetLastInsertedRowIdAsInteger] Can't get last rowid on a "
                  "closed connection!");
    // Only the rowid's low 32 bits are kept, so larger rowids wrap.
    return static_cast<std::int32_t>(sqlite3_last_insert_rowid(_m_Handle));
}
