#pragma once

#include <cstdint>
#include <string>

// What an item of the folder list stands for: a volume of the catalog, or a
// folder or file of a volume. Every item owns one.
struct VolumeItemInfo
{
    static constexpr std::uint8_t VolumeKind = 1;
    static constexpr std::uint8_t FolderKind = 2;
    static constexpr std::uint8_t FileKind = 3;

    std::int32_t VolumeId = 0;
    double Version = 0;    // volumes only
    std::int32_t Os = 0;   // volumes only
    std::int32_t Type = 0; // volumes only: the drive-type code, which picks the icon
    std::uint8_t Kind = FileKind;
    std::int32_t Id = 0;
    std::int32_t ParentId = -1; // -1 for a volume, 0 at a volume's top level
    std::string Name;           // a file's name without its extension
    std::string Ext;            // files only
    std::string Path;           // a volume's root; a folder's containing folder
    double CreationTime = 0;
    double LastAccessTime = 0;
    double LastWriteTime = 0;
    std::int32_t Attributes = 0;
    std::int64_t FoldersCount = 0;
    std::int64_t FilesCount = 0;
    std::int64_t Size = 0;
};
