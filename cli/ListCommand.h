#pragma once

#include <string>

// quarnel-cli list CATALOG [VOLUME [FOLDER/PATH]]
// Prints what the file list shows for the catalog (its volumes), a volume's
// root or a folder below it, one tab-separated line per row: name, ext, size,
// date, attributes. A path may go on into a catalogued archive
// ("photos/backup.zip/2019"). The status-bar text goes to standard error.
int RunListCommand(int argc, char** argv);
std::string ListCommandUsage();
