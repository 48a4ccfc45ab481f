#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct sqlite3_stmt;
class TalSQLiteDatabase;
class TalSQLiteCursor;

// The one statement object: text built with AddSQL, named parameters bound by
// name (without ":"), rows read forward or, in cached mode, again from the
// first. Names of columns and parameters match without regard to ASCII case.
class TalSQLiteQuery
{
  public:
    explicit TalSQLiteQuery(TalSQLiteDatabase* database);
    ~TalSQLiteQuery();
    TalSQLiteQuery(const TalSQLiteQuery&) = delete;
    TalSQLiteQuery& operator=(const TalSQLiteQuery&) = delete;

    // Appends the text and CR LF.
    void AddSQL(const char* text);
    void AddSQL(const std::string& text) { AddSQL(text.c_str()); }
    void Clear();
    const std::string& GetSQL() const { return _m_SQL; }

    void Prepare();
    void Open();
    void ExecSQL();
    void Reset();
    // Reset that keeps the bound values, for a statement whose every
    // parameter is bound again before each run.
    void Rewind();
    void Close();

    void First();
    void Next();
    bool Eof() const { return _m_EofFlag; }
    bool Bof() const { return _m_BofFlag; }
    std::int32_t GetRecNo() const { return _m_RecNo; }

    // 0 forward only, 1 cached; 0 memory, 1 temporary file. Only while idle.
    void SetCursorType(std::uint8_t type);
    void SetCursorStorage(std::uint8_t storage);
    std::uint8_t GetCursorType() const { return _m_CursorType; }
    std::uint8_t GetCursorStorage() const { return _m_CursorStorage; }

    // False when the statement has no parameter of that name (or is not prepared).
    bool SetParamAsInteger(const char* name, std::int32_t value);
    bool SetParamAsInteger64(const char* name, std::int64_t value);
    bool SetParamAsBoolean(const char* name, bool value);
    bool SetParamAsDouble(const char* name, double value);
    bool SetParamAsString(const char* name, const char* value);
    bool SetParamAsString(const char* name, const std::string& value)
    {
        return SetParamAsString(name, value.c_str());
    }
    bool SetParamAsBlob(const char* name, const void* data, std::int32_t size);
    bool SetParamAsNull(const char* name);

    // The 1-based index of a parameter, 0 when the statement has none of that
    // name; found once, it binds a statement run many times without the
    // search by name. An index outside the parameters raises.
    std::int32_t ParamIndex(const char* name) const;
    void SetParamAsInteger(std::int32_t index, std::int32_t value);
    void SetParamAsInteger64(std::int32_t index, std::int64_t value);
    void SetParamAsDouble(std::int32_t index, double value);
    // size bytes of text, copied: no terminating zero is needed.
    void SetParamAsString(std::int32_t index, const char* value, std::size_t size);
    // The same without the copy, for a row bound and run at once: the text
    // must stay in place until ExecSQL has returned, and every parameter be
    // bound again before the next run (Rewind keeps the stale pointer).
    void SetParamAsStringInPlace(std::int32_t index, const char* value, std::size_t size);
    // size bytes, copied; no bytes bind an empty blob, not NULL.
    void SetParamAsBlob(std::int32_t index, const void* data, std::size_t size);
    void SetParamAsNull(std::int32_t index);

    // Reads of the current row by column name; unknown names give the zero result.
    std::int32_t FieldIndex(const char* name) const;
    std::int32_t GetFieldAsInteger(const char* name);
    std::int64_t GetFieldAsInteger64(const char* name);
    bool GetFieldAsBoolean(const char* name);
    double GetFieldAsDouble(const char* name);
    // Null for NULL and for an empty text; valid until the query moves or closes.
    const char* GetFieldAsString(const char* name);
    const void* GetFieldAsBlob(const char* name);
    std::int32_t GetFieldSize(const char* name);

    // The same reads by column index; an index outside the columns gives the zero result.
    std::int32_t GetFieldAsInteger(std::int32_t index);
    std::int64_t GetFieldAsInteger64(std::int32_t index);
    bool GetFieldAsBoolean(std::int32_t index);
    double GetFieldAsDouble(std::int32_t index);
    const char* GetFieldAsString(std::int32_t index);
    const void* GetFieldAsBlob(std::int32_t index);
    std::int32_t GetFieldSize(std::int32_t index);
    // SQLite type code 1..5 of the cell in the current row, 0 outside the columns.
    std::int32_t GetFieldType(std::int32_t index);

    bool GetPrepared() const { return _m_Prepared; }
    bool GetOpened() const { return _m_Opened; }
    std::int32_t GetColumnCount() const { return _m_ColumnCount; }
    const std::map<std::int32_t, std::string>& GetColumnNames() const { return _m_ColumnNames; }
    std::int32_t GetParamCount() const { return _m_ParamCount; }
    TalSQLiteCursor* GetCursor() const { return _m_Cursor.get(); }
    TalSQLiteDatabase* GetDatabase() const { return _m_Database; }
    const std::string& GetLastError() const { return _m_LastError; }
    // Rows the open statement has stepped over in full table scans so far (0
    // when it reads through indexes only, or is not prepared): how far it got.
    std::int64_t ScannedRows() const;

  private:
    enum class Source
    {
        None,
        Cursor,
        Statement
    };

    // Where the current row's cells come from; None also for a bad index.
    Source RowSource(std::int32_t index) const;
    [[noreturn]] void RaiseSQLiteError(const char* prefix);
    void CheckBind(int result, const char* prefix);
    void AppendRowToCursor();

    TalSQLiteDatabase* _m_Database;
    std::string _m_SQL;
    sqlite3_stmt* _m_Statement = nullptr;
    bool _m_Opened = false;
    bool _m_Prepared = false;
    bool _m_AllRowsFetched = true;
    bool _m_EofFlag = true;
    bool _m_BofFlag = true;
    std::int32_t _m_RowsFetched = 0;
    std::int32_t _m_RecNo = 0;
    std::unique_ptr<TalSQLiteCursor> _m_Cursor;
    std::uint8_t _m_CursorType = 0;
    std::uint8_t _m_CursorStorage = 0;
    std::map<std::int32_t, std::string> _m_ColumnNames;
    std::int32_t _m_ColumnCount = 0;
    std::map<std::int32_t, std::string> _m_ParamNames;
    std::int32_t _m_ParamCount = 0;
    std::string _m_LastError;
};
