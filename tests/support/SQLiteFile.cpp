/*
 * Opens an SQLite file per call to create it from SQL, run statements, count rows or read rows
 * back as text, closing the connection before returning or throwing.
 */
#include "tests/support/SQLiteFile.h"

#include <sqlite3.h>
#include <stdexcept>

// sqlite3_open creates the file if missing; sqlite3_exec runs each statement of the text in order.
std::string MakeSQLiteFile(const TempDir& dir, const std::string& name, const std::string& sql)
{
    const std::string path = dir.File(name);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot create " + path);
    char* error = nullptr;
    const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it, so it can go into the exception.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (result != SQLITE_OK)
        throw std::runtime_error("fixture statement failed: " + message);
    return path;
}

int CountRows(const std::string& file, const std::string& table)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    // -1 means the count could not be read, for example when the table does not exist.
    int count = -1;
    // The table name is double-quoted as an identifier, so names with spaces work.
    const std::string sql = "select count(*) from \"" + table + "\"";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

std::string ReadRow(const std::string& file, const std::string& sql)
{
    const std::vector<std::string> rows = ReadRows(file, sql);
    // "<no row>" stands for an empty result; otherwise only the first row is returned.
    return rows.empty() ? std::string("<no row>") : rows.front();
}

std::vector<std::string> ReadRows(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
        // sqlite3_open_v2 can hand back a connection even when it fails, so it is closed before
        // throwing.
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + file);
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
    {
        const std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(sql + ": " + message);
    }
    std::vector<std::string> rows;
    while (sqlite3_step(statement) == SQLITE_ROW)
    {
        std::string row;
        // Columns are joined with '|' and NULL becomes "<null>", so a row (1, NULL, 'a') reads
        // "1|<null>|a"; other values come in SQLite's text form, taken by their byte length.
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
        {
            if (column > 0)
                row += '|';
            if (sqlite3_column_type(statement, column) == SQLITE_NULL)
                row += "<null>";
            else
            {
                const auto* text = sqlite3_column_text(statement, column);
                row.append(reinterpret_cast<const char*>(text),
                           static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
            }
        }
        rows.push_back(row);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

void RunSQL(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE the file must already exist.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + file);
    }
    char* error = nullptr;
    const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (result != SQLITE_OK)
        throw std::runtime_error("fixture statement failed: " + message);
}
