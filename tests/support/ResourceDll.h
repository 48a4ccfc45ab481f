#pragma once

#include "tests/support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

// Whether Debian's MinGW-w64 binutils for the one or the other width are installed.
inline bool HaveResourceCompiler(bool is64)
{
    const std::string tools = is64 ? "x86_64-w64-mingw32-" : "i686-w64-mingw32-";
    const std::string command =
        "command -v " + tools + "windres >/dev/null && command -v " + tools + "ld >/dev/null";
    return std::system(command.c_str()) == 0;
}

// Builds a resource-only Windows DLL from resource-script text with Debian's
// MinGW-w64 binutils (windres, ld), 32-bit (PE32) or 64-bit (PE32+); returns its path.
inline std::string MakeResourceDll(const TempDir& dir, const std::string& name,
                                   const std::string& script, bool is64)
{
    const std::string tools = is64 ? "x86_64-w64-mingw32-" : "i686-w64-mingw32-";
    const std::string rc = dir.Write(name + ".rc", script);
    const std::string object = dir.File(name + ".o");
    const std::string dll = dir.File(name);
    // The scripts use no preprocessor directives, so no C compiler is needed.
    const std::string command = tools + "windres --preprocessor=cat -O coff -o '" + object + "' '" +
                                rc + "' && " + tools + "ld --dll -e 0 -o '" + dll + "' '" + object +
                                "'";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("cannot build " + name + ": " + command);
    return dll;
}
