/*
 * Runs the duplicates command. It collects catalog files, a volume choice and the match kind, then
 * opens the catalogs as one TalCatalogSet. It resolves the chosen volumes against that set and
 * asks TalDuplicateFinder for groups. Groups and their copies go to standard output; left-out
 * volumes and the totals go to standard error, so standard output holds only the listing. Any
 * TalException ends with status 1 and a wrong command line with status 2.
 */
#include "cli/DuplicatesCommand.h"

#include "cli/CommandHelp.h"
#include "cli/ProgramFolderOption.h"
#include "cli/VolumeChoice.h"
#include "search/TalDuplicateFinder.h"
#include "storage/TalException.h"

#include <cstdio>
#include <cstring>

std::string DuplicatesCommandUsage()
{
    return "usage: quarnel-cli duplicates CATALOG... [--by name-size|checksum]\n"
           "                              [--volumes A,B] [--volume NAME]...\n"
           "  Lists groups of files that exist more than once on the chosen volumes of\n"
           "  the catalogs (default: every volume), largest wasted space first: a line\n"
           "  per group (copies, size, wasted bytes; the checksum by checksum), then a\n"
           "  tab-separated line per copy: catalog, volume, full path.\n"
           "  --by name-size   same name, extension and size (default; letter case aside)\n"
           "  --by checksum    same content checksum; volumes without checksums are\n"
           "                   left out and named on standard error\n"
           "  --volumes A,B    the volumes, by name, or CATALOG:VOLUME where a name is\n"
           "                   in several catalogs (CATALOG: its name or file name\n"
           "                   without .qnc); --volume NAME takes one name as it is\n"
           "  Files of 0 bytes are left out. The totals go to standard error.\n" +
           std::string(ProgramFolderOption::UsageUnused);
}

int RunDuplicatesCommand(int argc, char** argv)
{
    std::vector<std::string> catalogs;
    VolumeChoice choice;
    ProgramFolderOption programFolder; // taken, though duplicates reads no settings
    auto match = TalDuplicateFinder::Match::NameAndSize;
    for (int i = 2; i < argc; ++i)
    {
        bool missingValue = false;
        // The volume choice is tried before the program-folder option. Whichever takes the word
        // may move i past its value and sets missingValue when that value is absent.
        if (choice.Take(argc, argv, i, missingValue) ||
            programFolder.Take(argc, argv, i, missingValue))
        {
            if (missingValue)
                return PrintUsageError("duplicates");
        }
        else if (std::strcmp(argv[i], "--by") == 0 && i + 1 < argc)
        {
            const std::string by = argv[++i];
            if (by == "name-size")
                match = TalDuplicateFinder::Match::NameAndSize;
            else if (by == "checksum")
                match = TalDuplicateFinder::Match::Checksum;
            else
                return PrintUsageError("duplicates");
        }
        else if (argv[i][0] == '-')
            return PrintUsageError("duplicates");
        else
            catalogs.push_back(argv[i]);
    }
    // At least one catalog is needed; a volume choice alone is not enough.
    if (catalogs.empty())
        return PrintUsageError("duplicates");

    try
    {
        TalCatalogSet set(catalogs);
        TalDuplicateFinder::Result result =
            TalDuplicateFinder(set).Find(match, choice.Resolve(set));
        // Volumes the finder skipped are named before any group.
        for (const TalCatalogSet::Volume* volume : result.LeftOut())
            std::fprintf(stderr, "left out, no checksums: %s\n", set.Label(*volume).c_str());
        for (std::size_t g = 0; g < result.GroupCount(); ++g)
        {
            const TalDuplicateFinder::Group group = result.GetGroup(g);
            // A group without a checksum prints no ": ", so its line ends after "wasted". The
            // sizes are cast to long long to match %lld whatever their own type is.
            std::printf("%zu copies of %lld bytes, %lld bytes wasted%s%s\n", group.copies.size(),
                        static_cast<long long>(group.size), static_cast<long long>(group.Wasted()),
                        group.checksum.empty() ? "" : ": ", group.checksum.c_str());
            for (const TalDuplicateFinder::Copy& copy : group.copies)
                std::printf("\t%s\t%s\t%s\n", set.CatalogName(copy.volume->catalog).c_str(),
                            copy.volume->name.c_str(), copy.path.c_str());
        }
        // The totals go to standard error, so piping standard output keeps only groups and copies.
        std::fprintf(stderr, "%zu groups, %zu files, %lld bytes wasted\n", result.GroupCount(),
                     result.FileCount(), static_cast<long long>(result.Wasted()));
    }
    catch (const TalException& error)
    {
        // The exception's text is printed as it is, with no "quarnel-cli:" prefix.
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
