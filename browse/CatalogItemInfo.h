#pragma once

#include <cstdint>
#include <string>

// What a node of the catalog tree stands for. Volume and Folder carry the
// numbers of the folder list's item kinds (VolumeItemInfo); 3, a file, is
// never a node.
enum class CatalogNodeKind : std::uint8_t
{
    Catalog = 0,
    Volume = 1,
    Folder = 2,
    Archive = 4,   // a catalogued archive file
    DiscImage = 5, // a catalogued disc image
};

// What a node of the catalog tree stands for; every node owns one.
struct CatalogItemInfo
{
    bool Loaded = false;        // children read (a catalog: its volumes)
    std::int32_t Id = -1;       // volume, folder or archive file Id; -1 for a catalog
    std::int32_t VolumeId = -1; // the volume whose tables hold the node; -1 for a catalog
    CatalogNodeKind Kind = CatalogNodeKind::Catalog;
    std::string Path; // a catalog's file, expanded; empty below

    // An archive or a disc image: its contents show in the archive list.
    bool IsArchive() const
    {
        return Kind == CatalogNodeKind::Archive || Kind == CatalogNodeKind::DiscImage;
    }
};
