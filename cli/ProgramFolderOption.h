#pragma once

#include <string>

// --program-folder DIR, taken by every command: the settings folder to use
// instead of the one the program finds for itself.
struct ProgramFolderOption
{
    std::string folder; // empty: not given

    // Takes argv[i] (and its value) when it is the option; false when it is
    // not. The option without a value sets missingValue.
    bool Take(int argc, char** argv, int& i, bool& missingValue);
    // The settings folder, ending with "/": the given one or the program's
    // own choice. Raises TalException when that cannot be made.
    std::string SettingsFolder() const;

    // The help line of a command that reads master.db3, and of one that reads
    // no settings but takes the option all the same, so that a script may
    // pass it to every command.
    static constexpr const char* Usage =
        "  --program-folder DIR  the folder of master.db3 (default: the settings folder)\n";
    static constexpr const char* UsageUnused =
        "  --program-folder DIR  the folder of master.db3; taken as by every command,\n"
        "                        though this one reads no settings\n";
};
