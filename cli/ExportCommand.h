#pragma once

#include <string>

// quarnel-cli export CATALOG VOLUME [FOLDER/PATH] [--format csv|text|html|xml]
//                    [--output FILE] [option switches]
// Writes a volume, or a folder of it with everything below, as the export
// window does, with the options stored in master.db3 of the settings folder
// (when "SaveExportOptions" is on) changed by the switches. Ctrl+C stops the
// export, leaving a well-formed file. Exit status 0 when written, 1 after a
// failure, a refusal or a stop, 2 for a wrong command line.
int RunExportCommand(int argc, char** argv);

// The command's usage text with its switches.
std::string ExportCommandUsage();
