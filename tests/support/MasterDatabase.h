#pragma once

#include "tests/support/SQLiteFile.h"
#include "tests/support/TempDir.h"

#include <string>

// A fresh copy of the generated master.db3 in the folder (which then serves as
// the program folder); returns its path.
std::string CopyMasterDatabase(const TempDir& dir);
