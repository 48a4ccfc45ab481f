/*
 * Runs commands and programs for tests. Shell goes through popen with standard error merged into
 * the output. RunProgram builds a quoted command line for std::system, redirects both outputs into
 * files inside the TempDir and reads them back with ReadFileBytes. Both turn the wait status into
 * an exit code with ExitStatus.
 */
#include "tests/support/ShellRun.h"

#include "tests/support/CatalogFile.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

namespace
{
int ExitStatus(int status)
{
    // Gives -1 for a child stopped by a signal or for any other abnormal end, which ShellRun's
    // status documents.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

ShellRun Shell(const std::string& command)
{
    ShellRun run;
    // When popen fails, the run comes back with status -1 and empty output.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    std::size_t got = 0;
    // The pipe is read to its end before pclose, so pclose only waits for a child whose output is
    // already taken.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, got);
    run.status = ExitStatus(pclose(pipe));
    return run;
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const TempDir& dir)
{
    std::string command = ShellQuoted(program);
    for (const std::string& argument : arguments)
        command += " " + ShellQuoted(argument);
    const std::string out = dir.File("program.out");
    const std::string err = dir.File("program.err");
    // The same two file names are used on every call, so each run overwrites the outputs of the
    // last run in that folder.
    command += " >" + ShellQuoted(out) + " 2>" + ShellQuoted(err);
    ProgramRun run;
    run.status = ExitStatus(std::system(command.c_str()));
    run.out = ReadFileBytes(out);
    run.err = ReadFileBytes(err);
    return run;
}

std::string ReadFileBytes(const std::string& path)
{
    std::string bytes;
    // A file that cannot be opened yields an empty string, just like an empty file.
    if (FILE* file = std::fopen(path.c_str(), "rb"))
    {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.append(buffer, got);
        std::fclose(file);
    }
    return bytes;
}
