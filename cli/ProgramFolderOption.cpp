/*
 * Recognises --program-folder DIR while a command walks its arguments, and hands the kept folder
 * to TalSettingsFolder for the settings folder path.
 */
#include "cli/ProgramFolderOption.h"

#include "core/TalSettingsFolder.h"

#include <cstring>

bool ProgramFolderOption::Take(int argc, char** argv, int& i, bool& missingValue)
{
    if (std::strcmp(argv[i], "--program-folder") != 0)
        return false;
    if (i + 1 >= argc)
        missingValue = true;
    else
        folder = argv[++i];
    return true;
}

std::string ProgramFolderOption::SettingsFolder() const
{
    return TalSettingsFolder::ForThisProgram(folder);
}
