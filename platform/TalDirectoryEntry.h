#pragma once

#include "platform/TalFileAttributes.h"

#include <cstdint>
#include <string>

// One entry of a folder listing. Size is 0 for folders.
struct TalDirectoryEntry
{
    // Seconds and nanoseconds since 1970 in UTC, as the file system keeps them.
    struct Time
    {
        std::int64_t Seconds = 0;
        std::int64_t Nanoseconds = 0;
        bool Known = false; // false where the file system keeps no such time
    };

    std::string Name; // bytes as the file system gives them, not necessarily UTF-8
    std::uint32_t Attributes = 0;
    std::int64_t Size = 0;
    Time CreationTime; // the birth time, where the file system reports one
    Time LastAccessTime;
    Time LastWriteTime;
    // The file system the entry lives on (st_dev): a folder whose device
    // differs from its parent's is where another file system is mounted.
    std::uint64_t Device = 0;
    // The entry is the root of a mount, or the system cannot tell (then the
    // device alone decides).
    bool MountRoot = false;

    bool IsFolder() const { return (Attributes & TalFileAttributes::Directory) != 0; }
};
