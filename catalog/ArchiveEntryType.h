#pragma once

#include <cstdint>

// Kind of an archive entry row (ArchivesN.Type).
enum class ArchiveEntryType : std::int32_t
{
    Folder = 0,
    File = 1
};
