#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// Which main-window actions the current selection allows. The result says
// what the selection permits; the window further keeps disabled every action
// it has no handler for.
class TalActionStates
{
  public:
    enum Action : std::size_t
    {
        NewCatalog,
        OpenCatalog,
        RenameCatalog,
        CloseCatalog,
        DeleteCatalog,
        CompactCatalog,
        AddVolume,
        RenameVolume,
        DeleteVolume,
        Search,
        Export,
        Properties,
        OpenFromOriginalLocation,
        Count
    };
    using States = std::array<bool, Count>;

    // Asked by the tree, a menu or the tree's pop-up menu. kind is the
    // selected node's CatalogItemInfo kind, none when nothing is selected;
    // invalidCatalog when the node is a catalog marked " [INVALID CATALOG]".
    static States ForTree(std::optional<std::uint8_t> kind, bool invalidCatalog);

    // Asked by a file list: fromFilesList is false for the archive list;
    // itemKind is the selected item's kind (1 volume, 2 folder, 3 file).
    static States ForList(bool fromFilesList, std::optional<std::uint8_t> itemKind);
};
