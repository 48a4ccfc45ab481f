#pragma once

#include <string>

// quarnel-cli duplicates CATALOG... [--by name-size|checksum] [--volumes A,B] [--volume A]
// One line per group, then one tab-separated line per copy: catalog, volume, path.
int RunDuplicatesCommand(int argc, char** argv);
std::string DuplicatesCommandUsage();
