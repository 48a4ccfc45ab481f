/*
 * Implements the single-copies command. It collects catalog paths and volume names from the
 * command line and opens the catalogs together as one set. TalSingleCopies then reports the files
 * found on only one of the chosen volumes. Each reported file becomes a tab-separated line on
 * standard output. The callback also sums the sizes, so the file count returned by Find and the
 * byte total both go to standard error. Catalog errors arrive as TalException and end the run with
 * exit code 1.
 */
#include "cli/SingleCopiesCommand.h"

#include "cli/CommandHelp.h"
#include "cli/ProgramFolderOption.h"
#include "cli/VolumeChoice.h"
#include "search/TalSingleCopies.h"
#include "storage/TalException.h"

#include <cstdio>
#include <cstring>

std::string SingleCopiesCommandUsage()
{
    return "usage: quarnel-cli single-copies CATALOG... --volumes A,B[,...] [--volume NAME]...\n"
           "  Lists the files that exist on only one of the given volumes (what losing\n"
           "  that drive would take with it), a tab-separated line each: catalog,\n"
           "  volume, full path, size; the total goes to standard error. A file counts\n"
           "  as present on another volume when that volume has a file with its\n"
           "  checksum (both volumes with checksums) or else with its name, extension\n"
           "  and size. Volumes are named as for duplicates: NAME or CATALOG:VOLUME.\n" +
           std::string(ProgramFolderOption::UsageUnused);
}

int RunSingleCopiesCommand(int argc, char** argv)
{
    std::vector<std::string> catalogs;
    VolumeChoice choice;
    ProgramFolderOption programFolder; // taken, though single-copies reads no settings
    // Scanning starts after the program and command names. Volume switches and the program folder
    // switch consume their own values, any other dash argument is refused, and everything else is
    // a catalog path.
    for (int i = 2; i < argc; ++i)
    {
        bool missingValue = false;
        if (choice.Take(argc, argv, i, missingValue) ||
            programFolder.Take(argc, argv, i, missingValue))
        {
            if (missingValue)
                return PrintUsageError("single-copies");
        }
        else if (argv[i][0] == '-')
            return PrintUsageError("single-copies");
        else
            catalogs.push_back(argv[i]);
    }
    // Comparing needs at least two volume names as given on the command line, counted before they
    // are resolved.
    if (catalogs.empty() || choice.names.size() < 2)
        return PrintUsageError("single-copies");

    try
    {
        TalCatalogSet set(catalogs);
        std::int64_t bytes = 0;
        const std::int64_t files = TalSingleCopies(set).Find(
            choice.Resolve(set),
            [&](const TalSingleCopies::File& file)
            {
                std::printf("%s\t%s\t%s\t%lld\n", set.CatalogName(file.volume->catalog).c_str(),
                            file.volume->name.c_str(), file.path.c_str(),
                            static_cast<long long>(file.size));
                bytes += file.size;
                return true;
            });
        std::fprintf(stderr, "%lld files, %lld bytes on one volume only\n",
                     static_cast<long long>(files), static_cast<long long>(bytes));
    }
    catch (const TalException& error)
    {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
