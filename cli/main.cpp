#include "cli/CatalogCommands.h"
#include "cli/CommandHelp.h"
#include "cli/DuplicatesCommand.h"
#include "cli/ExportCommand.h"
#include "cli/ImportCommand.h"
#include "cli/IndexCommand.h"
#include "cli/ListCommand.h"
#include "cli/SearchCommand.h"
#include "cli/SingleCopiesCommand.h"
#include "cli/UpdateCommand.h"
#include "cli/VerifyCommand.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <string>

namespace
{
struct Command
{
    const char* name;
    int (*run)(int argc, char** argv);
};

const Command Commands[] = {
    {"new", RunNewCommand},
    {"catalogs", RunCatalogsCommand},
    {"import", RunImportCommand},
    {"list", RunListCommand},
    {"search", RunSearchCommand},
    {"index", RunIndexCommand},
    {"update", RunUpdateCommand},
    {"verify", RunVerifyCommand},
    {"export", RunExportCommand},
    // Duplicates and single copies over several catalogs.
    {"duplicates", RunDuplicatesCommand},
    {"single-copies", RunSingleCopiesCommand},
};
} // namespace

int main(int argc, char** argv)
{
    // Non-ASCII names need a UTF-8 character type whatever LANG says.
    std::setlocale(LC_ALL, "C.UTF-8");
    // No connection of this program is used by two threads (the walk and the
    // checksum reader touch no database), and nothing reads SQLite's memory
    // statistics: without their locks an import runs about 6% fewer
    // instructions. Set before SQLite starts, as it must be.
    sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    if (argc < 2)
        return PrintUsageError("");
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help")
        return PrintHelp(argc > 2 && command == "help" ? argv[2] : "");
    if (command == "--version")
    {
        std::printf("quarnel-cli %s\n", QUARNEL_VERSION_TEXT);
        return 0;
    }
    for (const Command& candidate : Commands)
        if (command == candidate.name)
            return HelpAsked(argc, argv) ? PrintHelp(command) : candidate.run(argc, argv);
    return PrintUsageError("");
}
