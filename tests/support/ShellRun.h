#pragma once

#include <string>
#include <vector>

class TempDir;

// A command run through the shell as a user types it, with its exit status.
struct ShellRun
{
    int status = -1;    // the exit status; -1 when it did not exit normally
    std::string output; // standard output and error together
};
ShellRun Shell(const std::string& command);

// A program run with its arguments quoted, its two outputs kept apart (in
// files of dir).
struct ProgramRun
{
    int status = -1;
    std::string out;
    std::string err;
};
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const TempDir& dir);

// A whole file's bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
