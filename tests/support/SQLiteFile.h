#pragma once

#include "tests/support/TempDir.h"

#include <string>

// Makes a database file in the folder by running the statements with the bare
// SQLite library, so the code under test never creates its own fixtures.
std::string MakeSQLiteFile(const TempDir& dir, const std::string& name, const std::string& sql);
// Number of rows in a table, read by a fresh connection of the bare library.
int CountRows(const std::string& file, const std::string& table);
