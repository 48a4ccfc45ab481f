#include "cli/ListCommand.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: quarnel-cli --version\n"
                         "       quarnel-cli list CATALOG [VOLUME [FOLDER/PATH]]\n");
    return 2;
}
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
    if (command == "list")
        return RunListCommand(argc, argv);
    return Usage();
}
