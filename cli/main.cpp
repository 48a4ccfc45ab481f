#include "cli/CatalogCommands.h"
#include "cli/ExportCommand.h"
#include "cli/ImportCommand.h"
#include "cli/ListCommand.h"
#include "cli/SearchCommand.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
int Usage()
{
    std::fprintf(
        stderr,
        "usage: quarnel-cli --version\n"
        "       quarnel-cli new FILE NAME [--comment TEXT] [--program-folder DIR]\n"
        "       quarnel-cli catalogs [--program-folder DIR]\n"
        "       quarnel-cli import CATALOG FOLDER [--name NAME] [--comment TEXT]\n"
        "       quarnel-cli list CATALOG [VOLUME [FOLDER/PATH]]\n"
        "       quarnel-cli search CATALOG PATTERN [options]\n"
        "       quarnel-cli export CATALOG VOLUME [FOLDER/PATH] --format csv|text|html|xml\n"
        "                          --output FILE [switches]\n");
    return 2;
}

struct Command
{
    const char* name;
    int (*run)(int argc, char** argv);
};

const Command Commands[] = {
    {"new", RunNewCommand},   {"catalogs", RunCatalogsCommand}, {"import", RunImportCommand},
    {"list", RunListCommand}, {"search", RunSearchCommand},     {"export", RunExportCommand},
};
} // namespace

int main(int argc, char** argv)
{
    // Non-ASCII names need a UTF-8 character type whatever LANG says.
    std::setlocale(LC_ALL, "C.UTF-8");
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    if (command == "--version")
    {
        std::printf("quarnel-cli %s\n", QUARNEL_VERSION_TEXT);
        return 0;
    }
    for (const Command& candidate : Commands)
        if (command == candidate.name)
            return candidate.run(argc, argv);
    return Usage();
}
