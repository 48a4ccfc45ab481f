/*
 * Works out which main-window actions a selection permits, as an array of flags indexed by the
 * Action enum. ForTree maps a tree node's kind to a fixed set of enabled actions, and ForList does
 * the same for the item kind in a file list. NewCatalog and OpenCatalog are enabled in every
 * result. WithoutWrites takes any such set and switches off the actions that change a catalog.
 */
#include "actions/TalActionStates.h"

#include "core/VolumeItemInfo.h"

#include <initializer_list>

namespace
{
// The array starts value-initialised, so every action left out of the list stays false. Listing an
// action twice just sets it again.
TalActionStates::States Enable(std::initializer_list<TalActionStates::Action> actions)
{
    TalActionStates::States states{};
    for (const TalActionStates::Action action : actions)
        states[action] = true;
    return states;
}
} // namespace

TalActionStates::States TalActionStates::ForTree(std::optional<CatalogNodeKind> kind,
                                                 bool invalidCatalog)
{
    if (!kind)
        return Enable({NewCatalog, OpenCatalog});
    // This is checked before the kind, so an unreadable catalog gets this set whatever kind was
    // passed. Close is the only action it adds to the basic two.
    if (invalidCatalog)
        return Enable({NewCatalog, OpenCatalog, CloseCatalog});
    switch (*kind)
    {
    // Only the catalog level offers the catalog-wide writes, AddVolume and CloseCatalog.
    case CatalogNodeKind::Catalog:
        return Enable({NewCatalog, OpenCatalog, RenameCatalog, DeleteCatalog, CompactCatalog,
                       AddVolume, CloseCatalog, Search, Properties});
    case CatalogNodeKind::Volume:
        return Enable(
            {NewCatalog, OpenCatalog, RenameVolume, DeleteVolume, Search, Export, Properties});
    case CatalogNodeKind::Folder:
        return Enable(
            {NewCatalog, OpenCatalog, Search, Export, Properties, OpenFromOriginalLocation});
    // Archives and disc images get neither Search nor Export.
    case CatalogNodeKind::Archive:
    case CatalogNodeKind::DiscImage:
        return Enable({NewCatalog, OpenCatalog, Properties, OpenFromOriginalLocation});
    }
    return Enable({NewCatalog, OpenCatalog}); // a value no node carries
}

TalActionStates::States TalActionStates::WithoutWrites(States states)
{
    // The states arrive by value, so the caller's array is untouched. CloseCatalog, Search,
    // Export, Properties and OpenFromOriginalLocation keep whatever they had.
    for (const Action writing :
         {RenameCatalog, DeleteCatalog, CompactCatalog, AddVolume, RenameVolume, DeleteVolume})
        states[writing] = false;
    return states;
}

TalActionStates::States TalActionStates::ForList(bool fromFilesList,
                                                 std::optional<std::uint8_t> itemKind)
{
    // Making or opening a catalog does not depend on what is selected.
    if (!fromFilesList || !itemKind)
        return Enable({NewCatalog, OpenCatalog});
    switch (*itemKind)
    {
    case VolumeItemInfo::VolumeKind:
        return Enable(
            {NewCatalog, OpenCatalog, RenameVolume, DeleteVolume, Search, Export, Properties});
    case VolumeItemInfo::FolderKind:
        return Enable(
            {NewCatalog, OpenCatalog, Search, Export, Properties, OpenFromOriginalLocation});
    // Unlike a folder, a file offers no Export.
    case VolumeItemInfo::FileKind:
        // Search on a file searches the folder it lies in.
        return Enable({NewCatalog, OpenCatalog, Search, Properties, OpenFromOriginalLocation});
    // Any other kind value leaves only the selection-independent actions.
    default:
        return Enable({NewCatalog, OpenCatalog});
    }
}
