#pragma once

#include "platform/TalFileAttributes.h"

#include <cstdint>
#include <string>

// One entry of a folder listing, the way the catalogs record it. Times are
// local date-time values (0 = unknown); Size is 0 for folders.
struct TalDirectoryEntry
{
    std::string Name; // bytes as the file system gives them, not necessarily UTF-8
    std::uint32_t Attributes = 0;
    std::int64_t Size = 0;
    double CreationTime = 0;
    double LastAccessTime = 0;
    double LastWriteTime = 0;

    bool IsFolder() const { return (Attributes & TalFileAttributes::Directory) != 0; }
};
