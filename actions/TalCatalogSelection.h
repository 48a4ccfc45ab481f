#pragma once

#include <cstdint>
#include <string>

// What the catalog tree has selected, copied out of the tree by the window so
// the catalog actions can check it without a display.
struct TalCatalogSelection
{
    enum class Level
    {
        None,    // nothing selected
        Catalog, // a root node
        Volume,  // a child of a root
        Folder   // anything deeper
    };

    Level NodeLevel = Level::None;
    // Text of the selected node (for a catalog: the register name, perhaps
    // followed by the invalid marker).
    std::string NodeText;
    // Catalog file of the node's root, as the tree expanded it.
    std::string CatalogPath;
    // Volume Id of a volume node.
    std::int32_t VolumeId = 0;
};
