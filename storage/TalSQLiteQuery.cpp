/*
 * Runs SQL text through one SQLite prepared statement and exposes the rows it returns, field by
 * field. AddSQL builds the text, Prepare compiles it and records parameter names, the SetParamAs
 * setters bind values by name or by 1-based index, Open or ExecSQL takes the first step, and Next
 * steps further. _m_RecNo, _m_RowsFetched and _m_AllRowsFetched decide, through RowSource, whether
 * a read comes from the live statement or, in cached mode (cursor type 1), from the
 * TalSQLiteCursor that Open and Next fill one row at a time. Close finalizes the statement and
 * puts every flag back to its idle value. Cursor type and storage can change only while the query
 * is idle.
 */
#include "storage/TalSQLiteQuery.h"

#include "storage/TalException.h"
#include "storage/TalSQLiteCursor.h"
#include "storage/TalSQLiteDatabase.h"

#include <cstring>
#include <sqlite3.h>
#include <strings.h>

TalSQLiteQuery::TalSQLiteQuery(TalSQLiteDatabase* database) : _m_Database(database)
{
    // Every other method reaches the connection through _m_Database without checking it, so a null
    // pointer is refused here.
    if (database == nullptr)
        throw TalException("[TalSQLiteQuery::TalSQLiteQuery] No valid database found");
}

TalSQLiteQuery::~TalSQLiteQuery()
{
    // Close can only fail on a temporary cursor file it could not delete;
    // a destructor has nobody to tell.
    try
    {
        Close();
    }
    catch (const TalException&)
    {
    }
}

void TalSQLiteQuery::AddSQL(const char* text)
{
    // A null text still appends the line break. Each piece ends with CR LF, so "SELECT *" followed
    // by "FROM t" cannot run together into one word.
    if (text != nullptr)
        _m_SQL += text;
    _m_SQL += "\r\n";
}

void TalSQLiteQuery::Clear()
{
    // Close clears _m_Prepared, so the next Open or ExecSQL compiles the new text instead of
    // running the old statement.
    Close();
    _m_SQL.clear();
}

void TalSQLiteQuery::RaiseSQLiteError(const char* prefix)
{
    // Takes the connection's latest error message, keeps it for GetLastError, then throws it.
    _m_LastError = std::string(prefix) + sqlite3_errmsg(_m_Database->GetHandle());
    throw TalException(_m_LastError);
}

void TalSQLiteQuery::Prepare()
{
    // A second Prepare first finalizes the old statement and drops its cursor, row counters and
    // name maps.
    if (_m_Statement != nullptr)
        Close();
    // SQLite's own text for a missing connection would read "out of memory".
    if (_m_Database == nullptr || _m_Database->GetHandle() == nullptr)
    {
        _m_LastError =
            "[TalSQLiteQuery::Prepare] Can't prepare a statement on a closed connection!";
        throw TalException(_m_LastError);
    }
    // Only the first statement in the text is compiled; the tail pointer is not requested, so any
    // text after it is ignored.
    if (sqlite3_prepare_v2(_m_Database->GetHandle(), _m_SQL.c_str(),
                           static_cast<int>(_m_SQL.size()), &_m_Statement, nullptr) != SQLITE_OK)
    {
        // Keeps Close, RowSource and the setters from touching a statement that failed to compile.
        _m_Statement = nullptr;
        RaiseSQLiteError("[TalSQLiteQuery::Prepare] ");
    }
    _m_ParamCount = sqlite3_bind_parameter_count(_m_Statement);
    for (std::int32_t index = 1; index <= _m_ParamCount; ++index)
    {
        const char* name = sqlite3_bind_parameter_name(_m_Statement, index);
        // SQLite reports the name with its prefix character, so ":id" is stored as "id". An
        // anonymous "?" has no name and is stored as "".
        _m_ParamNames[index] = (name != nullptr && name[0] != '\0') ? name + 1 : "";
    }
    _m_Prepared = true;
}

void TalSQLiteQuery::Open()
{
    if (!_m_Prepared)
        Prepare();
    // The first step runs here, so a query with no rows is already at Eof when Open returns.
    const int result = sqlite3_step(_m_Statement);
    if (result == SQLITE_DONE)
    {
        _m_AllRowsFetched = true;
        _m_EofFlag = true;
    }
    else if (result == SQLITE_ROW)
    {
        // Once a first row exists, _m_RecNo and _m_RowsFetched are both 1; RowSource then reads it
        // from the statement, which still holds it.
        _m_AllRowsFetched = false;
        _m_EofFlag = false;
        _m_BofFlag = true;
        _m_RowsFetched = 1;
        _m_RecNo = 1;
    }
    else
        RaiseSQLiteError("[TalSQLiteQuery::Open] ");

    _m_ColumnNames.clear();
    _m_ColumnCount = sqlite3_column_count(_m_Statement);
    for (std::int32_t index = 0; index < _m_ColumnCount; ++index)
    {
        const char* name = sqlite3_column_name(_m_Statement, index);
        _m_ColumnNames[index] = name != nullptr ? name : "";
    }
    // Deleted by hand (the destructor clears it): a temporary file that cannot
    // be removed is reported, where unique_ptr's noexcept reset would abort.
    delete _m_Cursor.release();
    _m_Opened = true;
    // Only cached mode gets a cursor. It receives the first row at once because Next appends only
    // the rows it steps to itself.
    if (_m_CursorType == 1)
    {
        _m_Cursor = std::make_unique<TalSQLiteCursor>(_m_CursorStorage, this);
        if (result == SQLITE_ROW)
            _m_Cursor->AppendCurrentRow();
    }
}

void TalSQLiteQuery::ExecSQL()
{
    if (!_m_Prepared)
        Prepare();
    // Meant for statements that return no rows. Any step result other than SQLITE_DONE raises,
    // including a returned row.
    if (sqlite3_step(_m_Statement) != SQLITE_DONE)
        RaiseSQLiteError("[TalSQLiteQuery::ExecSQL] ");
    _m_AllRowsFetched = true;
    _m_EofFlag = true;
    _m_BofFlag = true;
    _m_RowsFetched = 0;
    // _m_RecNo 0 makes every field read give the zero result.
    _m_RecNo = 0;
    if (_m_CursorType == 1 && _m_Cursor)
        _m_Cursor->Clear();
}

void TalSQLiteQuery::Reset()
{
    if (!_m_Prepared || _m_Statement == nullptr)
        return;
    // sqlite3_reset rewinds the statement for another run, and sqlite3_clear_bindings sets every
    // parameter back to NULL.
    sqlite3_reset(_m_Statement);
    sqlite3_clear_bindings(_m_Statement);
}

void TalSQLiteQuery::Rewind()
{
    if (_m_Prepared && _m_Statement != nullptr)
        sqlite3_reset(_m_Statement);
}

std::int64_t TalSQLiteQuery::ScannedRows() const
{
    // The counter is read without being reset (the last argument is 0), so it adds up over every
    // run until the statement is finalized.
    return _m_Statement == nullptr
               ? 0
               : sqlite3_stmt_status(_m_Statement, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
}

void TalSQLiteQuery::Close()
{
    if (_m_Statement != nullptr)
    {
        sqlite3_finalize(_m_Statement);
        _m_Statement = nullptr;
    }
    _m_ColumnNames.clear();
    _m_ParamNames.clear();
    // Moving the cursor out first lets every field be reset before a throwing delete can leave the
    // query half cleared.
    std::unique_ptr<TalSQLiteCursor> cursor = std::move(_m_Cursor);
    _m_ColumnCount = 0;
    _m_RowsFetched = 0;
    _m_RecNo = 0;
    _m_ParamCount = 0;
    _m_Opened = false;
    _m_Prepared = false;
    _m_AllRowsFetched = true;
    _m_EofFlag = true;
    _m_BofFlag = true;
    // Last, with the query already idle: the cursor reports a temporary file
    // it could not delete.
    delete cursor.release();
}

void TalSQLiteQuery::First()
{
    // Forward-only mode cannot go back, so First does nothing there.
    if (_m_CursorType != 1)
        return;
    _m_RecNo = 1;
    // Eof stays true only when the statement ended with no row at all. For example, Open gives
    // SQLITE_DONE on a fresh statement, so _m_RowsFetched is 0 and _m_AllRowsFetched is true.
    _m_EofFlag = _m_RowsFetched == 0 && _m_AllRowsFetched;
    _m_BofFlag = true;
}

void TalSQLiteQuery::Next()
{
    _m_BofFlag = false;
    // In cached mode, rows already fetched are revisited without stepping. For example, with 3
    // rows fetched, First and then Next twice move _m_RecNo to 2 and then 3; only the following
    // Next steps the statement.
    if (_m_CursorType == 1 && _m_RecNo < _m_RowsFetched)
    {
        ++_m_RecNo;
        return;
    }
    if (_m_AllRowsFetched)
    {
        _m_EofFlag = true;
        return;
    }
    const int result = sqlite3_step(_m_Statement);
    if (result == SQLITE_DONE)
    {
        _m_AllRowsFetched = true;
        _m_EofFlag = true;
    }
    else if (result == SQLITE_ROW)
    {
        // _m_RecNo follows the newest stepped row, so _m_RowsFetched also counts rows in
        // forward-only mode.
        _m_RecNo = ++_m_RowsFetched;
        if (_m_CursorType == 1 && _m_Cursor)
            _m_Cursor->AppendCurrentRow();
    }
    else if (result == SQLITE_BUSY)
    {
        // Another connection holds the lock: the caller's loop simply calls Next again.
        sqlite3_sleep(25);
    }
    else
        RaiseSQLiteError("[TalSQLiteQuery::Next] ");
}

void TalSQLiteQuery::SetCursorType(std::uint8_t type)
{
    // Open creates the cursor or not according to these settings, so a change while active would
    // not match the existing state.
    if (_m_Opened || _m_Prepared)
        throw TalException("[TalSQLiteQuery::SetCursorType] Can't set cursor type when query is "
                           "opened or prepared");
    _m_CursorType = type;
}

void TalSQLiteQuery::SetCursorStorage(std::uint8_t storage)
{
    if (_m_Opened || _m_Prepared)
        throw TalException("[TalSQLiteQuery::SetCursorStorage] Can't set cursor storage mode when "
                           "query is opened or prepared");
    _m_CursorStorage = storage;
}

std::int32_t TalSQLiteQuery::ParamIndex(const char* name) const
{
    if (name == nullptr)
        return 0;
    // A linear, case-insensitive search that returns the first match. An empty name matches the
    // first parameter stored as "". An unprepared query has no names and gives 0.
    for (const auto& [index, paramName] : _m_ParamNames)
        if (strcasecmp(paramName.c_str(), name) == 0)
            return index;
    return 0;
}

void TalSQLiteQuery::CheckBind(int result, const char* prefix)
{
    // Any result other than SQLITE_OK raises, for example SQLITE_RANGE for an index outside the
    // parameters.
    if (result != SQLITE_OK)
        RaiseSQLiteError(prefix);
}

bool TalSQLiteQuery::SetParamAsInteger(const char* name, std::int32_t value)
{
    const std::int32_t index = ParamIndex(name);
    if (index == 0)
        return false;
    CheckBind(sqlite3_bind_int(_m_Statement, index, value), "[TalSQLiteQuery::SetParamAsInteger] ");
    return true;
}

bool TalSQLiteQuery::SetParamAsInteger64(const char* name, std::int64_t value)
{
    const std::int32_t index = ParamIndex(name);
    if (index == 0)
        return false;
    CheckBind(sqlite3_bind_int64(_m_Statement, index, value),
              "[TalSQLiteQuery::SetParamAsInteger64] ");
    return true;
}

bool TalSQLiteQuery::SetParamAsBoolean(const char* name, bool value)
{
    const std::int32_t index = ParamIndex(name);
    if (index == 0)
        return false;
    CheckBind(sqlite3_bind_int(_m_Statement, index, value ? 1 : 0),
              "[TalSQLiteQuery::SetParamAsBoolean] ");
    return true;
}

bool TalSQLiteQuery::SetParamAsDouble(const char* name, double value)
{
    const std::int32_t index = ParamIndex(name);
    if (index == 0)
        return false;
    CheckBind(sqlite3_bind_double(_m_Statement, index, value),
              "[TalSQLiteQuery::SetParamAsDouble] ");
    return true;
}

bool TalSQLiteQuery::SetParamAsString(const char* name, const char* value)
{
    const std::int32_t index = ParamIndex(name);
    if (index == 0)
        return false;
    // A null text binds NULL, which is what SQLite does with a null pointer anyway.
    CheckBind(sqlite3_bind_text(_m_Statement, index, value, -1, SQLITE_TRANSIENT),
              "[TalSQLiteQuery::SetParamAsString] ");
    return true;
}

bool TalSQLiteQuery::SetParamAsBlob(const char* name, const void* data, std::int32_t size)
{
    const std::int32_t index = ParamIndex(name);
    // Null data or a size below 1 binds nothing and returns false, so the previous value for that
    // parameter stays bound.
    if (index == 0 || data == nullptr || size <= 0)
        return false;
    CheckBind(sqlite3_bind_blob(_m_Statement, index, data, size, SQLITE_TRANSIENT),
              "[TalSQLiteQuery::SetParamAsBlob] ");
    return true;
}

bool TalSQLiteQuery::SetParamAsNull(const char* name)
{
    const std::int32_t index = ParamIndex(name);
    if (index == 0)
        return false;
    CheckBind(sqlite3_bind_null(_m_Statement, index), "[TalSQLiteQuery::SetParamAsNull] ");
    return true;
}

void TalSQLiteQuery::SetParamAsInteger(std::int32_t index, std::int32_t value)
{
    CheckBind(sqlite3_bind_int(_m_Statement, index, value), "[TalSQLiteQuery::SetParamAsInteger] ");
}

void TalSQLiteQuery::SetParamAsInteger64(std::int32_t index, std::int64_t value)
{
    CheckBind(sqlite3_bind_int64(_m_Statement, index, value),
              "[TalSQLiteQuery::SetParamAsInteger64] ");
}

void TalSQLiteQuery::SetParamAsDouble(std::int32_t index, double value)
{
    CheckBind(sqlite3_bind_double(_m_Statement, index, value),
              "[TalSQLiteQuery::SetParamAsDouble] ");
}

void TalSQLiteQuery::SetParamAsString(std::int32_t index, const char* value, std::size_t size)
{
    // The explicit byte count lets the text contain zeros or lack a terminator.
    CheckBind(sqlite3_bind_text64(_m_Statement, index, value, size, SQLITE_TRANSIENT, SQLITE_UTF8),
              "[TalSQLiteQuery::SetParamAsString] ");
}

void TalSQLiteQuery::SetParamAsBlob(std::int32_t index, const void* data, std::size_t size)
{
    static const char None = 0;
    // SQLite binds NULL for a null blob pointer, so a zero size points at None to get an empty
    // blob instead.
    CheckBind(
        sqlite3_bind_blob64(_m_Statement, index, size != 0 ? data : &None, size, SQLITE_TRANSIENT),
        "[TalSQLiteQuery::SetParamAsBlob] ");
}

void TalSQLiteQuery::SetParamAsStringInPlace(std::int32_t index, const char* value,
                                             std::size_t size)
{
    // SQLITE_STATIC makes SQLite keep the caller's pointer instead of copying the text.
    CheckBind(sqlite3_bind_text64(_m_Statement, index, value, size, SQLITE_STATIC, SQLITE_UTF8),
              "[TalSQLiteQuery::SetParamAsStringInPlace] ");
}

void TalSQLiteQuery::SetParamAsNull(std::int32_t index)
{
    CheckBind(sqlite3_bind_null(_m_Statement, index), "[TalSQLiteQuery::SetParamAsNull] ");
}

std::int32_t TalSQLiteQuery::FieldIndex(const char* name) const
{
    // -1 is never a valid column, so RowSource turns an unknown or null name into the zero result.
    if (name == nullptr)
        return -1;
    for (const auto& [index, columnName] : _m_ColumnNames)
        if (strcasecmp(columnName.c_str(), name) == 0)
            return index;
    return -1;
}

TalSQLiteQuery::Source TalSQLiteQuery::RowSource(std::int32_t index) const
{
    // _m_RecNo 0 means there is no current row, either after ExecSQL or after an Open that found
    // none.
    if (index < 0 || index >= _m_ColumnCount || _m_RecNo == 0 || _m_Statement == nullptr)
        return Source::None;
    // Rows before the newest one exist only in the cursor. The newest row is also read from the
    // cursor once the statement has passed its end. For example, with 3 rows at _m_RecNo 3, reads
    // come from the statement until Next hits SQLITE_DONE; after that they come from the cursor.
    if (_m_CursorType == 1 && _m_Cursor &&
        (_m_RecNo < _m_RowsFetched || (_m_RecNo == _m_RowsFetched && _m_AllRowsFetched)))
        return Source::Cursor;
    // Past the last row the statement holds no row any more.
    if (_m_AllRowsFetched)
        return Source::None;
    return Source::Statement;
}

std::int32_t TalSQLiteQuery::GetFieldAsInteger(std::int32_t index)
{
    switch (RowSource(index))
    {
    case Source::Cursor:
        // The cursor's rows are 0-based while _m_RecNo is 1-based.
        return _m_Cursor->GetCellAsInteger(_m_RecNo - 1, index);
    case Source::Statement:
        return sqlite3_column_int(_m_Statement, index);
    default:
        return 0;
    }
}

std::int64_t TalSQLiteQuery::GetFieldAsInteger64(std::int32_t index)
{
    switch (RowSource(index))
    {
    case Source::Cursor:
        return _m_Cursor->GetCellAsInteger64(_m_RecNo - 1, index);
    case Source::Statement:
        return sqlite3_column_int64(_m_Statement, index);
    default:
        return 0;
    }
}

bool TalSQLiteQuery::GetFieldAsBoolean(std::int32_t index)
{
    return GetFieldAsInteger(index) != 0;
}

double TalSQLiteQuery::GetFieldAsDouble(std::int32_t index)
{
    switch (RowSource(index))
    {
    case Source::Cursor:
        return _m_Cursor->GetCellAsDouble(_m_RecNo - 1, index);
    case Source::Statement:
        return sqlite3_column_double(_m_Statement, index);
    default:
        return 0.0;
    }
}

const char* TalSQLiteQuery::GetFieldAsString(std::int32_t index)
{
    switch (RowSource(index))
    {
    case Source::Cursor:
        return _m_Cursor->GetCellAsString(_m_RecNo - 1, index);
    case Source::Statement:
    {
        // Text first, then its length: the order SQLite documents for a stable conversion.
        const unsigned char* text = sqlite3_column_text(_m_Statement, index);
        // A size of 0 covers both NULL and empty text, so both give null.
        if (sqlite3_column_bytes(_m_Statement, index) <= 0)
            return nullptr;
        return reinterpret_cast<const char*>(text);
    }
    default:
        return nullptr;
    }
}

const void* TalSQLiteQuery::GetFieldAsBlob(std::int32_t index)
{
    switch (RowSource(index))
    {
    case Source::Cursor:
        return _m_Cursor->GetCellAsBlob(_m_RecNo - 1, index);
    case Source::Statement:
    {
        const void* blob = sqlite3_column_blob(_m_Statement, index);
        if (sqlite3_column_bytes(_m_Statement, index) <= 0)
            return nullptr;
        return blob;
    }
    default:
        return nullptr;
    }
}

std::int32_t TalSQLiteQuery::GetFieldSize(std::int32_t index)
{
    switch (RowSource(index))
    {
    case Source::Cursor:
        return _m_Cursor->GetCellSize(_m_RecNo - 1, index);
    case Source::Statement:
        return sqlite3_column_bytes(_m_Statement, index);
    default:
        return 0;
    }
}

std::int32_t TalSQLiteQuery::GetFieldType(std::int32_t index)
{
    switch (RowSource(index))
    {
    case Source::Cursor:
        return _m_Cursor->GetCellType(_m_RecNo - 1, index);
    case Source::Statement:
        // SQLite's codes: 1 integer, 2 float, 3 text, 4 blob, 5 NULL.
        return sqlite3_column_type(_m_Statement, index);
    default:
        return 0;
    }
}

std::int32_t TalSQLiteQuery::GetFieldAsInteger(const char* name)
{
    return GetFieldAsInteger(FieldIndex(name));
}

std::int64_t TalSQLiteQuery::GetFieldAsInteger64(const char* name)
{
    return GetFieldAsInteger64(FieldIndex(name));
}

bool TalSQLiteQuery::GetFieldAsBoolean(const char* name)
{
    return GetFieldAsBoolean(FieldIndex(name));
}

double TalSQLiteQuery::GetFieldAsDouble(const char* name)
{
    return GetFieldAsDouble(FieldIndex(name));
}

const char* TalSQLiteQuery::GetFieldAsString(const char* name)
{
    return GetFieldAsString(FieldIndex(name));
}

const void* TalSQLiteQuery::GetFieldAsBlob(const char* name)
{
    return GetFieldAsBlob(FieldIndex(name));
}

std::int32_t TalSQLiteQuery::GetFieldSize(const char* name)
{
    return GetFieldSize(FieldIndex(name));
}
