#pragma once

#include "tests/support/TempDir.h"

#include <string>
#include <vector>

// Makes a database file in the folder by running the statements with the bare
// SQLite library, so the code under test never creates its own fixtures.
std::string MakeSQLiteFile(const TempDir& dir, const std::string& name, const std::string& sql);
// Number of rows in a table, read by a fresh connection of the bare library.
int CountRows(const std::string& file, const std::string& table);
// Every row of a query on a database file, read by the bare SQLite library:
// columns joined by "|", NULL as "<null>".
std::vector<std::string> ReadRows(const std::string& file, const std::string& sql);
// The first row, or "<no row>".
std::string ReadRow(const std::string& file, const std::string& sql);
// Runs statements on a database file with the bare SQLite library.
void RunSQL(const std::string& file, const std::string& sql);
