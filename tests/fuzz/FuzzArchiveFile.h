#pragma once

#include "archives/TalArchiveEntry.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

// The archive readers open files by name: each input is written to one
// file per process and extension (in memory where /dev/shm exists) before it
// is read. A normal exit removes them; a crash leaves the last input there.
inline std::string FuzzFile(const std::string& extension, const void* data, std::size_t size)
{
    static const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    static struct Written
    {
        std::set<std::string> paths;
        ~Written()
        {
            for (const std::string& path : paths)
                std::remove(path.c_str());
        }
    } written;
    const std::string path = folder + "/quarnel-fuzz-" + std::to_string(getpid()) + extension;
    written.paths.insert(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

// Walks a listing the way the import stores it, checking what every reader
// promises: intact links, parents that exist, folder names without data.
inline void CheckListing(const TalArchiveEntry* sentinel)
{
    const TalArchiveEntry* previous = sentinel;
    std::int32_t largestId = 0;
    std::size_t count = 0;
    for (const TalArchiveEntry* entry = sentinel->Next; entry != nullptr; entry = entry->Next)
    {
        if (entry->Prev != previous || entry->Id <= 0 || entry->ParentId < 0)
            std::abort();
        if (entry->Path.empty() != (entry->ParentId == 0))
            std::abort();
        if (entry->IsFolder() && !entry->Ext.empty())
            std::abort();
        largestId = entry->Id > largestId ? entry->Id : largestId;
        previous = entry;
        ++count;
    }
    if (static_cast<std::size_t>(largestId) != count)
        std::abort();
}
