/*
 * Runs the "new" and "catalogs" commands. Both parse their words with Parse, find the settings
 * folder through the program-folder option and open master.db3 in it. "new" then creates a catalog
 * file and registers it through the catalog manager; "catalogs" prints the register's entries. A
 * wrong command line prints the usage and ends with status 2. Any other failure is printed on
 * standard error and ends with status 1.
 */
#include "cli/CatalogCommands.h"

#include "actions/TalCatalogConnection.h"
#include "actions/TalCatalogManager.h"
#include "actions/TalCatalogRegister.h"
#include "cli/CommandHelp.h"
#include "cli/ProgramFolderOption.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The command line as parsed. Once valid turns false it stays false, so one bad option spoils the
// whole line.
struct Arguments
{
    std::vector<std::string> positional;
    std::string comment;
    ProgramFolderOption programFolder;
    bool valid = true;
};

// argv[2] onwards: positional words and the two options.
Arguments Parse(int argc, char** argv)
{
    Arguments arguments;
    // The loop starts at 2 because argv[0] is the program and argv[1] the command. A "--comment"
    // with nothing after it fails the size test and falls through to the "--" branch, so it makes
    // the line invalid. Example: "new a.qnc Films --comment" gives the positional words a.qnc and
    // Films, with valid false.
    for (int i = 2; i < argc; ++i)
    {
        const std::string word = argv[i];
        bool missingValue = false;
        // Take may move i past the option's value. missingValue reports a --program-folder given
        // as the last word.
        if (arguments.programFolder.Take(argc, argv, i, missingValue))
            arguments.valid = arguments.valid && !missingValue;
        else if (word == "--comment" && i + 1 < argc)
            arguments.comment = argv[++i];
        else if (word.starts_with("--"))
            arguments.valid = false;
        else
            arguments.positional.push_back(word);
    }
    return arguments;
}

// The settings folder (ending with "/"), or empty after the message was printed.
std::string SettingsFolder(const ProgramFolderOption& given)
{
    try
    {
        // A folder that cannot be found raises TalException; it is printed here and turned into
        // the empty string.
        return given.SettingsFolder();
    }
    catch (const TalException& error)
    {
        std::fprintf(stderr, "ERROR: %s\n", error.what());
        return "";
    }
}

// The settings database opened, or null after the message was printed.
std::unique_ptr<TalSQLiteDatabase> OpenMaster(const std::string& programFolder)
{
    auto master = std::make_unique<TalSQLiteDatabase>(TalSQLiteDatabase::SingleThread,
                                                      TalSQLiteDatabase::DefaultBusyTimeout);
    try
    {
        // The folder already ends with "/", so the file name is appended directly.
        master->Open((programFolder + "master.db3").c_str());
    }
    catch (const TalException& error)
    {
        std::fprintf(stderr, "ERROR: %s\n", error.what());
        return nullptr;
    }
    return master;
}
} // namespace

int RunNewCommand(int argc, char** argv)
{
    const Arguments arguments = Parse(argc, argv);
    // "new" needs exactly FILE and NAME; options may appear anywhere among them.
    if (!arguments.valid || arguments.positional.size() != 2)
    {
        return PrintUsageError("new");
    }
    const std::string folder = SettingsFolder(arguments.programFolder);
    if (folder.empty())
        return 1;
    const std::unique_ptr<TalSQLiteDatabase> master = OpenMaster(folder);
    if (!master)
        return 1;
    // catalog is declared before manager, so it is destroyed after it and outlives the pointer
    // manager holds.
    TalCatalogConnection catalog;
    TalCatalogManager manager(master.get(), &catalog, folder);
    const std::string& file = arguments.positional[0];
    const std::string& name = arguments.positional[1];
    // The checks and their messages are the window's; errors reach standard error.
    if (!manager.CreateCatalog(file, name, arguments.comment) ||
        !manager.RegisterCatalog(name, file))
        return 1;
    return 0;
}

int RunCatalogsCommand(int argc, char** argv)
{
    const Arguments arguments = Parse(argc, argv);
    // "catalogs" takes no positional words at all.
    if (!arguments.valid || !arguments.positional.empty())
    {
        return PrintUsageError("catalogs");
    }
    const std::string folder = SettingsFolder(arguments.programFolder);
    if (folder.empty())
        return 1;
    const std::unique_ptr<TalSQLiteDatabase> master = OpenMaster(folder);
    if (!master)
        return 1;
    try
    {
        // Any TalException raised while reading the register ends the command with status 1. Lines
        // already printed stay on standard output.
        for (const TalCatalogRegister::Entry& entry : TalCatalogRegister(master.get()).List())
            std::printf("%s\t%s\n", entry.name.c_str(), entry.path.c_str());
    }
    catch (const TalException& error)
    {
        std::fprintf(stderr, "ERROR: %s\n", error.what());
        return 1;
    }
    return 0;
}
