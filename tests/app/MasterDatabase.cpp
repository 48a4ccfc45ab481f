/*
 * Gives a test a writable master database copied from the generated template, overwriting any
 * earlier copy. Runs fixture SQL on any database file through plain SQLite, throwing
 * std::runtime_error when the file cannot be opened or a statement fails.
 */
#include "tests/app/MasterDatabase.h"

#include <filesystem>
#include <sqlite3.h>
#include <stdexcept>

std::string CopyMasterDatabase(const TempDir& dir)
{
    const std::string target = dir.File("master.db3");
    std::filesystem::copy_file(QUARNEL_MASTER_TEMPLATE, target,
                               std::filesystem::copy_options::overwrite_existing);
    return target;
}

void RunSQL(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + file);
    }
    char* error = nullptr;
    const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // Copied before sqlite3_free releases the error text.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (result != SQLITE_OK)
        throw std::runtime_error("fixture statement failed: " + message);
}
