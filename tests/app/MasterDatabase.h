#pragma once

#include "tests/support/TempDir.h"

#include <string>

// A fresh copy of the generated master.db3 in the folder (which then serves as
// the program folder); returns its path.
std::string CopyMasterDatabase(const TempDir& dir);

// Runs statements on a database file with the bare SQLite library.
void RunSQL(const std::string& file, const std::string& sql);
