#pragma once

// quarnel-cli new FILE NAME [--comment TEXT] [--program-folder DIR]
//   creates the catalog file and registers it in master.db3.
int RunNewCommand(int argc, char** argv);

// quarnel-cli catalogs [--program-folder DIR]
//   one tab-separated line per registered catalog: name, path as registered.
int RunCatalogsCommand(int argc, char** argv);
