#pragma once

#include <string>

// quarnel-cli single-copies CATALOG... --volumes A,B [--volume C]
// One tab-separated line per file: catalog, volume, path, size.
int RunSingleCopiesCommand(int argc, char** argv);
std::string SingleCopiesCommandUsage();
