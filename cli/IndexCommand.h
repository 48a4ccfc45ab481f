#pragma once

// quarnel-cli index CATALOG [--rebuild]
// Writes the name index of every volume without a current one (with
// --rebuild, of every volume), one volume per transaction; prints a line per
// volume written.
int RunIndexCommand(int argc, char** argv);
