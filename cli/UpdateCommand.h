#pragma once

#include <string>

// quarnel-cli update CATALOG VOLUME [--from FOLDER] [options]: updates a
// volume in place from its recorded folder (or FOLDER), describing only new
// and changed files. Returns 0 when updated, 1 when not, 2 for a wrong
// command line.
int RunUpdateCommand(int argc, char** argv);

std::string UpdateCommandUsage();
