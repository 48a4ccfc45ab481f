/*
 * Trims spaces from both ends of a path, treats a blank or relative result as a fixed drive, and
 * asks the mount table only about absolute paths.
 */
#include "core/DriveType.h"

#include "platform/TalDriveType.h"

std::uint8_t DriveTypeOfPath(const std::string& path)
{
    std::size_t first = 0;
    std::size_t last = path.size();
    while (first < last && path[first] == ' ')
        ++first;
    while (last > first && path[last - 1] == ' ')
        --last;
    const std::string trimmed = path.substr(first, last - first);
    if (trimmed.empty() || trimmed[0] != '/')
        return TalDriveType::Fixed;
    return TalDriveType::OfMountedPath(trimmed);
}
