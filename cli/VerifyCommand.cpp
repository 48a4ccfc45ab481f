/*
 * Runs the verify command. It reads the catalog path, the volume name and an optional --from
 * folder, opens the catalog, and lets TalVolumeVerifier compare the volume's files with what is on
 * the drive now. Progress and interrupts go through TerminalProgress as in update, but the catalog
 * is not required to be writable. The report goes to standard output only for a finished
 * verification. The exit code is 0 only when the report lists no differences.
 */
#include "cli/VerifyCommand.h"

#include "cli/CatalogPath.h"
#include "cli/CommandHelp.h"
#include "cli/ProgramFolderOption.h"
#include "cli/TerminalProgress.h"
#include "import/TalVolumeVerifier.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"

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

std::string VerifyCommandUsage()
{
    return "usage: quarnel-cli verify CATALOG VOLUME [--from FOLDER]\n"
           "  Walks the volume's folder again and compares it with the catalog, which\n"
           "  stays as it is. Prints one line per difference, its kind and its path below\n"
           "  the folder: missing, added, changed (size or last-write time), content\n"
           "  changed (same size and time, another checksum: only for a volume imported\n"
           "  with --checksums) or unreadable; then a summary line. Exits with 0 when\n"
           "  nothing differs, 1 when something does or the volume cannot be verified.\n"
           "  Another file system mounted below the folder is compared only where the\n"
           "  volume holds something below its mount point.\n"
           "  --from FOLDER         walk FOLDER: where the drive is mounted now\n" +
           std::string(ProgramFolderOption::UsageUnused);
}

int RunVerifyCommand(int argc, char** argv)
{
    std::string catalogPath;
    std::string volumeName;
    std::string from;
    int positional = 0;
    ProgramFolderOption programFolder; // taken, though verify reads no settings
    for (int i = 2; i < argc; ++i)
    {
        const std::string argument = argv[i];
        bool missingValue = false;
        if (programFolder.Take(argc, argv, i, missingValue))
        {
            if (missingValue)
                return PrintUsageError("verify");
        }
        else if (argument == "--from" && i + 1 < argc)
            from = argv[++i];
        else if (argument.rfind("--", 0) == 0 || positional >= 2)
            return PrintUsageError("verify");
        else
            (positional++ == 0 ? catalogPath : volumeName) = argument;
    }
    if (positional != 2)
        return PrintUsageError("verify");

    std::error_code error;
    if (!std::filesystem::is_regular_file(catalogPath, error))
        return Fail("catalog not found: " + catalogPath);
    if (!from.empty())
        from = AbsoluteFolder(from);
    try
    {
        TalSQLiteDatabase catalog(TalSQLiteDatabase::LeaveThreadingAsIs,
                                  TalSQLiteDatabase::DefaultBusyTimeout);
        catalog.Open(catalogPath.c_str());
        const std::int32_t volumeId = VolumeIdByName(catalog, volumeName, "verify");

        // The lambda reads running at call time, and running is set before CatchInterrupts, so a
        // caught signal always finds the verifier.
        TalVolumeVerifier* running = nullptr;
        TerminalProgress progress([&running] { running->RequestStop(); });
        TalVolumeVerifier verifier(&catalog, &progress);
        running = &verifier;
        TerminalProgress::CatchInterrupts();
        const TalVolumeVerifier::Result result = verifier.Verify({volumeId, from});
        TerminalProgress::ReleaseInterrupts();
        // A stop gets its own message; any other unfinished outcome exits with 1 and prints
        // nothing here.
        if (result.outcome == TalVolumeVerifier::Outcome::Stopped)
            return Fail("verify stopped");
        if (result.outcome != TalVolumeVerifier::Outcome::Verified)
            return 1;
        std::fputs(TalVolumeVerifier::Report(result).c_str(), stdout);
        // Differences decide the exit code, so a script can tell a matching drive (0) from a
        // changed one (1).
        return result.Differences.empty() ? 0 : 1;
    }
    catch (const TalException& exception)
    {
        return Fail(exception.GetMessage());
    }
}
