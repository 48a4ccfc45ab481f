#pragma once

#include <string>

// The usage text of the program ("") and of each command, printed on
// standard output for --help (status 0) and on standard error for a wrong
// command line (status 2).
std::string CommandUsage(const std::string& command);

// Whether an argument after the command asks for help (--help or -h).
bool HelpAsked(int argc, char** argv);

// Prints the usage on standard output and returns 0.
int PrintHelp(const std::string& command);
// Prints the usage on standard error and returns 2.
int PrintUsageError(const std::string& command);
