/*
 * Reads the extension lists and import options that import and update run with from master.db3 in
 * the settings folder, upgrading that database first and then laying the command's switches over
 * the stored options; also builds the summary's tail for what a folder walk left out.
 */
#include "cli/ImportSettings.h"

#include "cli/ImportSwitches.h"
#include "core/TalSettingsFolder.h"
#include "core/TalSettingsUpgrade.h"
#include "import/TalExtensionLists.h"
#include "import/TalImportOptions.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"

#include <filesystem>

void LoadImportSettings(const std::string& programFolder, const ImportSwitches& changes,
                        TalExtensionLists& lists, TalImportOptions& options)
{
    const std::string masterPath = TalSettingsFolder::ForThisProgram(programFolder) + "master.db3";
    std::error_code error;
    // The error_code overload reports a missing or unreachable file as false instead of throwing,
    // so both cases end in this message.
    if (!std::filesystem::is_regular_file(masterPath, error))
        throw TalException("settings database not found: " + masterPath);
    TalSQLiteDatabase master(TalSQLiteDatabase::LeaveThreadingAsIs,
                             TalSQLiteDatabase::DefaultBusyTimeout);
    master.Open(masterPath.c_str());
    // An earlier master.db3 gains the newer lists, as at the program's start.
    TalSettingsUpgrade::Apply(&master);
    lists.Load(&master);
    options.Load(&master);
    // Comes last, so a switch overrides the value just loaded.
    changes.ApplyTo(options);
}

std::string LeftOutCounts(const std::vector<std::string>& unreadableFolders,
                          const std::vector<std::string>& otherFileSystems)
{
    std::string text;
    // Each non-empty list adds one part; one unreadable folder and no other file system give "; 1
    // folder could not be read".
    if (!unreadableFolders.empty())
        text += "; " + std::to_string(unreadableFolders.size()) +
                (unreadableFolders.size() == 1 ? " folder" : " folders") + " could not be read";
    if (!otherFileSystems.empty())
        text += "; " + std::to_string(otherFileSystems.size()) +
                (otherFileSystems.size() == 1 ? " other file system" : " other file systems") +
                " not entered";
    return text;
}
