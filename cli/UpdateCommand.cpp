/*
 * Runs the update command. After parsing the catalog path, volume name and switches, it loads the
 * import settings and opens the catalog for writing. It then hands the volume to TalVolumeUpdater,
 * which walks the folder again with a TalDescriptionPipeline built from those settings.
 * TerminalProgress receives the progress and, on an interrupt, asks the updater to stop through
 * the running pointer. A summary of the counts and elapsed time goes to standard output only when
 * the outcome is Updated; a TalException becomes a message and exit code 1.
 */
#include "cli/UpdateCommand.h"

#include "cli/CatalogPath.h"
#include "cli/CommandHelp.h"
#include "cli/ImportSettings.h"
#include "cli/ImportSwitches.h"
#include "cli/ProgramFolderOption.h"
#include "cli/TerminalProgress.h"
#include "import/TalDescriptionPipeline.h"
#include "import/TalExtensionLists.h"
#include "import/TalImportOptions.h"
#include "import/TalVolumeChecksums.h"
#include "import/TalVolumeUpdater.h"
#include "platform/TalMessageSink.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace
{
int Fail(const std::string& message)
{
    std::fprintf(stderr, "quarnel-cli: %s\n", message.c_str());
    return 1;
}
} // namespace

std::string UpdateCommandUsage()
{
    return std::string(
               "usage: quarnel-cli update CATALOG VOLUME [--from FOLDER] [options]\n"
               "  Walks the volume's folder again and rewrites the volume as a new import\n"
               "  would, keeping its name, comment and the comments of its folders; only new\n"
               "  and changed files (by path, size and last-write time) are described, with\n"
               "  the stored \"ImportOptions\" of master.db3 and the switches below. A volume\n"
               "  with checksums keeps them (unchanged files unread) unless --no-checksums.\n"
               "  --from FOLDER         walk FOLDER: where the drive is mounted now\n") +
           ProgramFolderOption::Usage + ImportSwitches::Usage();
}

int RunUpdateCommand(int argc, char** argv)
{
    std::string catalogPath;
    std::string volumeName;
    std::string from;
    ProgramFolderOption programFolder;
    int positional = 0;
    ImportSwitches changes;
    // The program folder switch is tried before --from and the import switches. A --from with
    // nothing after it falls through to the dash check and is refused.
    for (int i = 2; i < argc; ++i)
    {
        const std::string argument = argv[i];
        std::string switchError;
        bool missingValue = false;
        if (programFolder.Take(argc, argv, i, missingValue))
        {
            if (missingValue)
                return PrintUsageError("update");
        }
        else if (argument == "--from" && i + 1 < argc)
            from = argv[++i];
        else if (changes.Parse(argc, argv, i, switchError))
        {
            // Parse claimed the argument but could not use its value; its message is printed and
            // the run ends with 2.
            if (!switchError.empty())
            {
                std::fprintf(stderr, "quarnel-cli: %s\n", switchError.c_str());
                return 2;
            }
        }
        else if (argument.rfind("--", 0) == 0 || positional >= 2)
            return PrintUsageError("update");
        else
            (positional++ == 0 ? catalogPath : volumeName) = argument;
    }
    if (positional != 2)
        return PrintUsageError("update");

    std::error_code error;
    // The error_code form reports a failed check as false instead of throwing, so any stat failure
    // also counts as not found.
    if (!std::filesystem::is_regular_file(catalogPath, error))
        return Fail("catalog not found: " + catalogPath);
    if (!from.empty())
        from = AbsoluteFolder(from);

    try
    {
        TalExtensionLists lists;
        TalImportOptions options;
        LoadImportSettings(programFolder.folder, changes, lists, options);

        TalSQLiteDatabase catalog(TalSQLiteDatabase::LeaveThreadingAsIs,
                                  TalSQLiteDatabase::DefaultBusyTimeout);
        catalog.Open(catalogPath.c_str());
        catalog.RequireWritable();
        const std::int32_t volumeId = VolumeIdByName(catalog, volumeName, "update");

        TalVolumeUpdater* running = nullptr;
        // The stop lambda reads running only when it is called, so it can be built before the
        // updater exists.
        TerminalProgress progress([&running] { running->RequestStop(); });
        TalDescriptionPipeline pipeline(options, lists);
        TalVolumeUpdater updater(&catalog, &progress, &pipeline);
        // A volume with checksums keeps them whole unless --no-checksums says otherwise.
        TalVolumeChecksums checksums;
        // An explicit --checksums or --no-checksums wins; without either, ForUpdate decides from
        // the catalog, the volume and the stored options.
        if (changes.Checksums.value_or(
                TalVolumeChecksums::ForUpdate(&catalog, volumeId, options.Checksums)))
            updater.SetChecksums(&checksums);
        updater.SetCrossFileSystems(options.CrossFileSystems);
        // running is set before interrupts are caught, so the flag can only be raised once the
        // lambda has an updater to stop.
        running = &updater;
        TerminalProgress::CatchInterrupts();
        // Only the Update call is timed, not loading the settings or opening the catalog.
        const auto started = std::chrono::steady_clock::now();
        const TalVolumeUpdater::Result result = updater.Update({volumeId, from});
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // Default handling comes back, so a signal after the walk ends the program at once.
        TerminalProgress::ReleaseInterrupts();
        if (result.outcome != TalVolumeUpdater::Outcome::Updated)
            return 1;
        if (checksums.GetUnreadable() > 0)
            std::fprintf(stderr, "quarnel-cli: %d files could not be read for their checksums\n",
                         checksums.GetUnreadable());
        std::printf("%s: %d added, %d removed, %d changed, %d unchanged files; %d folders, %d "
                    "files, %lld bytes, %.2f seconds%s\n",
                    result.Name.c_str(), result.Added, result.Removed, result.Changed,
                    result.Unchanged, result.FoldersCount, result.FilesCount,
                    static_cast<long long>(result.Size), seconds,
                    LeftOutCounts(result.UnreadableFolders, result.OtherFileSystems).c_str());
        return 0;
    }
    catch (const TalException& exception)
    {
        return Fail(exception.GetMessage());
    }
}
