#pragma once

#include <cstdint>
#include <string>

// What an item of the archive list stands for: one entry of a catalogued
// archive, or the parent entry ".." that heads every listing.
struct ArchivedItemInfo
{
    static constexpr std::uint8_t FolderKind = 2;
    static constexpr std::uint8_t FileKind = 3;

    std::int32_t VolumeId = 0;
    std::uint8_t Kind = FileKind;
    // For "..": the archive folder being listed (0 at the top level).
    std::int32_t Id = 0;
    // For "..": the listed folder's own parent.
    std::int32_t ParentId = 0;
    std::int32_t ArchiveId = 0; // FilesN.Id of the archive file
    std::string Name;
    std::string Ext;
    std::string Path;
    double FileTime = 0;
    std::int32_t Attributes = 0;
    std::int64_t Size = 0;
    bool IsParentEntry = false; // the ".." entry
};
