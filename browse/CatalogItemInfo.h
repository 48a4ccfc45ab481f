#pragma once

#include <cstdint>
#include <string>

// What a node of the catalog tree stands for; every node owns one.
struct CatalogItemInfo
{
    // Kind values: the levels of the tree.
    static constexpr std::uint8_t CatalogKind = 0;
    static constexpr std::uint8_t VolumeKind = 1;
    static constexpr std::uint8_t FolderKind = 2;
    static constexpr std::uint8_t ArchiveKind = 4;
    static constexpr std::uint8_t DiscImageKind = 5;

    bool Loaded = false;        // children read (a catalog: its volumes)
    std::int32_t Id = -1;       // volume, folder or archive file Id; -1 for a catalog
    std::int32_t VolumeId = -1; // the volume whose tables hold the node; -1 for a catalog
    std::uint8_t Kind = CatalogKind;
    std::string Path; // a catalog's file, expanded; empty below
};
