#include "tests/import/ImportFixture.h"

#include "catalog/TalCatalogSchema.h"

#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <stdexcept>

ImportFixture::ImportFixture() : Catalog(3, 60000)
{
    CatalogPath = Dir.Write("catalog.qnc", "");
    std::filesystem::create_directory(Tree());
    Catalog.Open(CatalogPath.c_str());
    Catalog.BeginTransaction();
    TalCatalogSchema::CreateCatalog(&Catalog, "Test catalog", 40000.5, "");
    Catalog.CommitTransaction();
}

std::string ImportFixture::MakeFile(const std::string& relative, std::size_t size) const
{
    const std::filesystem::path path = std::filesystem::path(Tree()) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << std::string(size, 'x');
    return path.string();
}

std::string ImportFixture::MakeFolder(const std::string& relative) const
{
    const std::filesystem::path path = std::filesystem::path(Tree()) / relative;
    std::filesystem::create_directories(path);
    return path.string();
}

std::vector<std::string> ImportFixture::Rows(const std::string& sql) const
{
    return ReadRows(CatalogPath, sql);
}

std::string ReadRow(const std::string& file, const std::string& sql)
{
    const std::vector<std::string> rows = ReadRows(file, sql);
    return rows.empty() ? std::string("<no row>") : rows.front();
}

std::vector<std::string> ReadRows(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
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

std::string ImportFixture::Row(const std::string& sql) const
{
    return ReadRow(CatalogPath, sql);
}

std::string ImportFixture::Dump() const
{
    std::string dump;
    for (const std::string& schema :
         Rows("select type || ' ' || name || ' ' || coalesce(sql, '') from sqlite_master "
              "order by name"))
        dump += schema + "\n";
    for (const std::string& table :
         Rows("select name from sqlite_master where type = 'table' order by name"))
        for (const std::string& row : Rows("select * from \"" + table + "\""))
            dump += table + ": " + row + "\n";
    return dump;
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
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (result != SQLITE_OK)
        throw std::runtime_error("fixture statement failed: " + message);
}
