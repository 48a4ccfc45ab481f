#pragma once

#include "browse/CatalogItemInfo.h"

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
    // selected node's kind, none when nothing is selected; invalidCatalog
    // when the node is a catalog whose file could not be read.
    static States ForTree(std::optional<CatalogNodeKind> kind, bool invalidCatalog);

    // Asked by a file list: fromFilesList is false for the archive list;
    // itemKind is the selected item's VolumeItemInfo kind.
    static States ForList(bool fromFilesList, std::optional<std::uint8_t> itemKind);

    // The states of a selection in a catalog this user cannot write: every
    // action that would change the catalog off, browsing, searching,
    // exporting and the properties as they were.
    static States WithoutWrites(States states);
};
