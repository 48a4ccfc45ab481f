/*
 * Tests TalVersionBlock, which reads a version-resource tree from a byte buffer and answers
 * queries by backslash path, for strings and for raw bytes. The blocks come from
 * VersionBlockWriter instead of a resource compiler. Root gives every case the same tree, varying
 * only the string nodes. The second test feeds damaged and truncated blocks.
 */
#include "describers/TalVersionBlock.h"

#include "tests/describers/VersionBlockWriter.h"

#include <gtest/gtest.h>

using TALVERSIONBLOCK::TalVersionBlock;

namespace
{
using Bytes = VersionBlockWriter::Bytes;
using VersionBlockWriter::Node;
using VersionBlockWriter::Text;

// Builds a root with 52 zero bytes of fixed information, the given strings under
// StringFileInfo\040904B0, and a Translation value under VarFileInfo.
Bytes Root(const std::vector<Bytes>& strings)
{
    return Node("VS_VERSION_INFO", Bytes(52, 0), false,
                {Node("StringFileInfo", {}, true, {Node("040904B0", {}, true, strings)}),
                 Node("VarFileInfo", {}, true,
                      {Node("Translation", {0x09, 0x04, 0xB0, 0x04}, false, {})})});
}
} // namespace

TEST(TalVersionBlock, FindsValuesByPathWithoutRegardToCase)
{
    const Bytes block =
        Root({Node("Company", Text(u"Ex"), true, {}), Node("Empty", Text(u""), true, {})});
    const TalVersionBlock version(block);
    std::string text;
    EXPECT_TRUE(version.QueryString("\\StringFileInfo\\040904B0\\Company", text));
    EXPECT_EQ(text, "Ex");
    EXPECT_TRUE(version.QueryString("\\stringfileinfo\\040904b0\\COMPANY", text));
    EXPECT_EQ(text, "Ex");
    EXPECT_TRUE(version.QueryString("\\StringFileInfo\\040904B0\\Empty", text));
    EXPECT_EQ(text, "");
    // Keys are matched whole, so a prefix of Company finds nothing.
    EXPECT_FALSE(version.QueryString("\\StringFileInfo\\040904B0\\Comp", text));
    EXPECT_FALSE(version.QueryString("\\StringFileInfo\\040904E4\\Company", text));
    Bytes translation;
    EXPECT_TRUE(version.QueryBinary("\\VarFileInfo\\Translation", translation));
    EXPECT_EQ(translation, (Bytes{0x09, 0x04, 0xB0, 0x04}));
    // The path "\\" names the root itself, whose value is the fixed information.
    EXPECT_TRUE(version.QueryBinary("\\", translation));
    EXPECT_EQ(translation.size(), 52u); // the fixed file information
}

// The last two Node arguments write false wLength and wValueLength values. The expectations show
// that a child of length zero ends the search among its siblings. Lengths reaching past their node
// or parent still let the value be read.
TEST(TalVersionBlock, DamagedBlocksStayInsideTheirBytes)
{
    std::string text;
    const struct
    {
        const char* name;
        Bytes block;
        bool found;
        std::string value;
    } cases[] = {
        {"empty block", {}, false, ""},
        {"shorter than a header", {8, 0, 0}, false, ""},
        {"child of length zero",
         Root({Node("A", Text(u"a"), true, {}, 0), Node("Company", Text(u"Ex"), true, {})}), false,
         ""},
        {"value longer than its node", Root({Node("Company", Text(u"Ex"), true, {}, -1, 500)}),
         true, "Ex"},
        {"node longer than its parent",
         Node("VS_VERSION_INFO", Bytes(52, 0), false,
              {Node("StringFileInfo", {}, true,
                    {Node("040904B0", {}, true, {Node("Company", Text(u"Ex"), true, {}, 4000)})})}),
         true, "Ex"},
        {"value without its terminating zero", Root({Node("Company", {'E', 0, 'x', 0}, true, {})}),
         true, "Ex"},
        {"key without its terminating zero", Bytes{40, 0, 0, 0, 1, 0, 'V', 0, 'S', 0}, false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TalVersionBlock version(c.block);
        // text is shared across cases and still holds "Ex" before the last case. That case
        // expecting "" shows that a failed query clears the output.
        EXPECT_EQ(version.QueryString("\\StringFileInfo\\040904B0\\Company", text), c.found);
        EXPECT_EQ(text, c.value);
    }
    // Every cut of a good block is read without leaving it.
    const Bytes good = Root({Node("Company", Text(u"Example"), true, {})});
    // Runs the query on every prefix of a valid block, from 0 bytes to the whole, without checking
    // results.
    for (std::size_t size = 0; size <= good.size(); ++size)
    {
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        TalVersionBlock(cut).QueryString("\\StringFileInfo\\040904B0\\Company", text);
    }
}
