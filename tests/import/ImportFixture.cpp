/*
 * Sets up a temporary folder holding a new catalog file and an empty "tree" folder, and opens
 * Catalog on that file. Checks read the file through ReadRows and ReadRow on its path, not through
 * Catalog. The order in the constructor matters: the catalog is written and committed before
 * Catalog opens it. Dump lists the schema sorted by name, then every row of every table.
 */
#include "tests/import/ImportFixture.h"

#include "tests/support/TestCatalog.h"

#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <stdexcept>

ImportFixture::ImportFixture()
    : Catalog(TalSQLiteDatabase::LeaveThreadingAsIs, TalSQLiteDatabase::DefaultBusyTimeout)
{
    CatalogPath = Dir.File("catalog.qnc");
    // The TestCatalog temporary writes and commits the file and is destroyed at the end of this
    // statement, before Catalog opens it.
    TestCatalog(CatalogPath, "Test catalog").Commit();
    std::filesystem::create_directory(Tree());
    Catalog.Open(CatalogPath.c_str());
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
