#include "actions/TalActionStates.h"

#include "core/VolumeItemInfo.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace
{
// One letter per action, in enum order: "1" on, "0" off.
std::string Flags(const TalActionStates::States& states)
{
    std::string flags;
    for (const bool on : states)
        flags += on ? '1' : '0';
    return flags;
}
} // namespace

// Columns: New Open RenCat Close DelCat Compact AddVol RenVol DelVol Search Export Props OpenOrig
TEST(TalActionStates, TreeSelection)
{
    const struct
    {
        std::optional<CatalogNodeKind> kind;
        bool invalid;
        const char* flags;
    } cases[] = {
        {CatalogNodeKind::Catalog, false, "1111111001010"},
        {CatalogNodeKind::Volume, false, "1100000111110"},
        {CatalogNodeKind::Folder, false, "1100000001111"},
        {CatalogNodeKind::Archive, false, "1100000000011"},
        {CatalogNodeKind::DiscImage, false, "1100000000011"},
        {static_cast<CatalogNodeKind>(3), false, "1100000000000"}, // a value no node carries
        {std::nullopt, false, "1100000000000"},
        {CatalogNodeKind::Catalog, true, "1101000000000"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind ? int(*c.kind) : -1);
        EXPECT_EQ(Flags(TalActionStates::ForTree(c.kind, c.invalid)), c.flags);
    }
}

// A catalog this user cannot write: nothing that changes it, the rest as the selection allows.
TEST(TalActionStates, ReadOnlyCatalogKeepsOnlyWhatReads)
{
    const struct
    {
        TalActionStates::States selection;
        const char* flags;
    } cases[] = {
        {TalActionStates::ForTree(CatalogNodeKind::Catalog, false), "1101000001010"},
        {TalActionStates::ForTree(CatalogNodeKind::Volume, false), "1100000001110"},
        {TalActionStates::ForTree(CatalogNodeKind::Folder, false), "1100000001111"},
        {TalActionStates::ForList(true, VolumeItemInfo::VolumeKind), "1100000001110"},
        {TalActionStates::ForList(true, VolumeItemInfo::FileKind), "1100000001011"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(Flags(TalActionStates::WithoutWrites(c.selection)), c.flags);
    }
}

// New and Open never depend on the selection; editing a catalog is a tree command.
TEST(TalActionStates, ListSelectionEnablesNoCatalogEditing)
{
    const struct
    {
        bool filesList;
        std::optional<std::uint8_t> kind;
        const char* flags;
    } cases[] = {
        {true, VolumeItemInfo::VolumeKind, "1100000111110"},
        {true, VolumeItemInfo::FolderKind, "1100000001111"},
        {true, VolumeItemInfo::FileKind, "1100000001011"},
        {true, std::nullopt, "1100000000000"},
        {false, VolumeItemInfo::FileKind, "1100000000000"},
        {false, VolumeItemInfo::FolderKind, "1100000000000"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind ? int(*c.kind) : -1);
        EXPECT_EQ(Flags(TalActionStates::ForList(c.filesList, c.kind)), c.flags);
    }
}
