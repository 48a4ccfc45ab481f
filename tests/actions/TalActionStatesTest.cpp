#include "actions/TalActionStates.h"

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
        std::optional<std::uint8_t> kind;
        bool invalid;
        const char* flags;
    } cases[] = {
        {0, false, "1111111001010"},
        {1, false, "0000000111110"},
        {2, false, "0000000001111"},
        {4, false, "0000000000011"},
        {5, false, "0000000000011"},
        {3, false, "0000000000000"},
        {std::nullopt, false, "1100000000000"},
        {0, true, "1101000000000"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind ? int(*c.kind) : -1);
        EXPECT_EQ(Flags(TalActionStates::ForTree(c.kind, c.invalid)), c.flags);
    }
}

TEST(TalActionStates, ListSelectionNeverEnablesCatalogActions)
{
    const struct
    {
        bool filesList;
        std::optional<std::uint8_t> kind;
        const char* flags;
    } cases[] = {
        {true, 1, "0000000111110"},  {true, 2, "0000000001111"},
        {true, 3, "0000000000011"},  {true, std::nullopt, "0000000000000"},
        {false, 3, "0000000000000"}, {false, 2, "0000000000000"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind ? int(*c.kind) : -1);
        EXPECT_EQ(Flags(TalActionStates::ForList(c.filesList, c.kind)), c.flags);
    }
}
