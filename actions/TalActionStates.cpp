#include "actions/TalActionStates.h"

#include <initializer_list>

namespace
{
TalActionStates::States Enable(std::initializer_list<TalActionStates::Action> actions)
{
    TalActionStates::States states{};
    for (const TalActionStates::Action action : actions)
        states[action] = true;
    return states;
}
} // namespace

TalActionStates::States TalActionStates::ForTree(std::optional<std::uint8_t> kind,
                                                 bool invalidCatalog)
{
    if (!kind)
        return Enable({NewCatalog, OpenCatalog});
    if (invalidCatalog)
        return Enable({NewCatalog, OpenCatalog, CloseCatalog});
    switch (*kind)
    {
    case 0:
        return Enable({NewCatalog, OpenCatalog, RenameCatalog, DeleteCatalog, CompactCatalog,
                       AddVolume, CloseCatalog, Search, Properties});
    case 1:
        return Enable({RenameVolume, DeleteVolume, Search, Export, Properties});
    case 2:
        return Enable({Search, Export, Properties, OpenFromOriginalLocation});
    case 4:
    case 5:
        return Enable({Properties, OpenFromOriginalLocation});
    default:
        return Enable({});
    }
}

TalActionStates::States TalActionStates::ForList(bool fromFilesList,
                                                 std::optional<std::uint8_t> itemKind)
{
    if (!fromFilesList || !itemKind)
        return Enable({});
    switch (*itemKind)
    {
    case 1:
        return Enable({RenameVolume, DeleteVolume, Search, Export, Properties});
    case 2:
        return Enable({Search, Export, Properties, OpenFromOriginalLocation});
    case 3:
        return Enable({Properties, OpenFromOriginalLocation});
    default:
        return Enable({});
    }
}
