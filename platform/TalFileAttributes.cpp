/*
 * Maps a POSIX mode and entry name onto the catalog attribute bits, testing read-only, hidden and
 * folder-or-system independently, so bits combine.
 */
#include "platform/TalFileAttributes.h"

#include <sys/stat.h>

std::uint32_t TalFileAttributes::FromMode(std::uint32_t mode, const char* name)
{
    std::uint32_t bits = 0;
    if ((mode & S_IWUSR) == 0)
        bits |= ReadOnly;
    if (name != nullptr && name[0] == '.')
        bits |= Hidden;
    if (S_ISDIR(mode))
        bits |= Directory;
    else if (!S_ISREG(mode))
        bits |= System;
    return bits;
}
