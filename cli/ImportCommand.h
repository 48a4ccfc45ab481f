#pragma once

// quarnel-cli import CATALOG FOLDER [--name NAME] [--comment TEXT]: imports a
// folder tree as a new volume of an existing catalog, with the settings of
// master.db3 of the settings folder. Returns the exit status: 0 when the volume
// was created, 1 when it was not, 2 for a wrong command line.
int RunImportCommand(int argc, char** argv);
