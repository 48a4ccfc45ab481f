#pragma once

#include "storage/TalSQLiteDatabase.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/TempDir.h"

#include <string>
#include <vector>

// A temporary folder with a fresh catalog open on a connection, a folder tree
// to import under "tree", and reads of the file through the bare SQLite
// library so the checks never go through the code under test.
class ImportFixture
{
  public:
    ImportFixture();

    std::string Tree() const { return Dir.File("tree"); }
    // Writes a file of size bytes under the tree (folders made as needed).
    std::string MakeFile(const std::string& relative, std::size_t size) const;
    std::string MakeFolder(const std::string& relative) const;

    // Every row of the query, columns joined by "|", NULL as "<null>".
    std::vector<std::string> Rows(const std::string& sql) const;
    std::string Row(const std::string& sql) const;
    // The whole catalog: schema, sequences and every row of every table.
    std::string Dump() const;

    TempDir Dir;
    std::string CatalogPath;
    TalSQLiteDatabase Catalog;
};
