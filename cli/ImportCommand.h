#pragma once

#include <string>

// quarnel-cli import CATALOG FOLDER [--name NAME] [--comment TEXT] [options]:
// imports a folder tree as a new volume of an existing catalog, every file
// described as the add-volume window would, with the extension lists and the
// stored "ImportOptions" of master.db3 beside the program; switches change
// single options. Returns the exit status: 0 when the volume was created, 1
// when it was not, 2 for a wrong command line.
int RunImportCommand(int argc, char** argv);

// The command's usage with every switch.
std::string ImportCommandUsage();
