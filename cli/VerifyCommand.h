#pragma once

#include <string>

// quarnel-cli verify CATALOG VOLUME [--from FOLDER]: compares the volume's
// drive with the catalog without changing it and prints one line per
// difference, kind then path, and a summary. Returns 0 when nothing differs,
// 1 when something does or the volume cannot be verified, 2 for a wrong
// command line.
int RunVerifyCommand(int argc, char** argv);

std::string VerifyCommandUsage();
