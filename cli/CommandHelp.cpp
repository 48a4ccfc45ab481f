/*
 * Holds the usage texts of quarnel-cli and the common ways each command ends on help or on a wrong
 * command line. CommandUsage picks a text by command name; an unknown or empty name gives the
 * summary of every command. Texts of commands that have their own usage function come from that
 * function. The others are built here, and each ends with the program-folder option's text.
 * PrintHelp writes to standard output with status 0, and PrintUsageError writes to standard error
 * with status 2. That keeps a wrong command line apart from the status 1 of a failure.
 */
#include "cli/CommandHelp.h"

#include "cli/DuplicatesCommand.h"
#include "cli/ExportCommand.h"
#include "cli/ImportCommand.h"
#include "cli/ListCommand.h"
#include "cli/ProgramFolderOption.h"
#include "cli/SearchCommand.h"
#include "cli/SingleCopiesCommand.h"
#include "cli/UpdateCommand.h"
#include "cli/VerifyCommand.h"

#include <cstdio>
#include <cstring>

std::string CommandUsage(const std::string& command)
{
    // Wrapping the first literal in std::string makes the following + a string concatenation; two
    // character arrays cannot be added.
    if (command == "new")
        return std::string(
                   "usage: quarnel-cli new FILE NAME [--comment TEXT] [--program-folder DIR]\n"
                   "  Creates the catalog file FILE, named NAME, and registers it in master.db3.\n"
                   "  --comment TEXT        the catalog's description\n") +
               ProgramFolderOption::Usage;
    if (command == "catalogs")
        return std::string("usage: quarnel-cli catalogs [--program-folder DIR]\n"
                           "  Lists the registered catalogs, one tab-separated line each: name, "
                           "path.\n") +
               ProgramFolderOption::Usage;
    if (command == "import")
        return ImportCommandUsage();
    if (command == "update")
        return UpdateCommandUsage();
    if (command == "verify")
        return VerifyCommandUsage();
    if (command == "list")
        return ListCommandUsage();
    if (command == "search")
        return SearchCommandUsage();
    // The "index" text ends with ProgramFolderOption::UsageUnused, as the duplicates text does,
    // rather than with Usage.
    if (command == "index")
        return "usage: quarnel-cli index CATALOG [--rebuild]\n"
               "  Writes the name index of the volumes without a current one (older\n"
               "  catalogs, or volumes changed by another program); --rebuild: of all.\n"
               "  Import, update and delete keep it current; a search without it reads\n"
               "  every row and finds the same.\n" +
               std::string(ProgramFolderOption::UsageUnused);
    if (command == "export")
        return ExportCommandUsage();
    if (command == "duplicates")
        return DuplicatesCommandUsage();
    if (command == "single-copies")
        return SingleCopiesCommandUsage();
    // Any other name, the empty one included, gets the summary of every command.
    return "usage: quarnel-cli --version\n"
           "       quarnel-cli new FILE NAME [--comment TEXT] [--program-folder DIR]\n"
           "       quarnel-cli catalogs [--program-folder DIR]\n"
           "       quarnel-cli import CATALOG FOLDER [--name NAME] [--comment TEXT] [options]\n"
           "       quarnel-cli update CATALOG VOLUME [--from FOLDER] [options]\n"
           "       quarnel-cli verify CATALOG VOLUME [--from FOLDER]\n"
           "       quarnel-cli list CATALOG [VOLUME [FOLDER/PATH]]\n"
           "       quarnel-cli search CATALOG... PATTERN [options]\n"
           "       quarnel-cli search --all PATTERN [options]\n"
           "       quarnel-cli index CATALOG [--rebuild]\n"
           "       quarnel-cli export CATALOG VOLUME [FOLDER/PATH] --format csv|text|html|xml\n"
           "                          --output FILE [switches]\n"
           "       quarnel-cli duplicates CATALOG... [--by name-size|checksum] [--volumes A,B]\n"
           "       quarnel-cli single-copies CATALOG... --volumes A,B\n"
           "  quarnel-cli COMMAND --help describes a command and its options.\n"
           "  The settings folder, where master.db3 lives and relative catalog paths\n"
           "  start: the program's own folder when it is writable and holds master.db3,\n"
           "  else $XDG_DATA_HOME/quarnel/ (~/.local/share/quarnel/); every command\n"
           "  takes --program-folder DIR to use DIR instead.\n"
           "  import and update write to the catalog: a catalog that cannot be written\n"
           "  (no write permission on the file or its folder, a read-only file system)\n"
           "  makes them fail with status 1; the other commands only read it.\n";
}

bool HelpAsked(int argc, char** argv)
{
    // The scan starts at 2, so the command word itself is never taken for help. Any later position
    // counts, even one meant as another option's value. Example: "import --name --help" prints
    // help.
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    return false;
}

int PrintHelp(const std::string& command)
{
    // fputs adds no newline; every usage text already ends with one.
    std::fputs(CommandUsage(command).c_str(), stdout);
    return 0;
}

int PrintUsageError(const std::string& command)
{
    std::fputs(CommandUsage(command).c_str(), stderr);
    // Status 2 is kept for a wrong command line; failures while running use 1.
    return 2;
}
