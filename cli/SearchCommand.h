#pragma once

#include <string>

// quarnel-cli search CATALOG PATTERN [--volume NAME] [--files-only]
//                    [--size OP N[K|M]] [--modified FROM TO]
// One tab-separated line per result: path, name, size, date, volume.
int RunSearchCommand(int argc, char** argv);
std::string SearchCommandUsage();
