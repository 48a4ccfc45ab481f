/*
 * Builds version-resource blocks as bytes so tests can feed TalVersionBlock without a resource
 * compiler. Node is the single layout routine. Block assembles a whole tree from a Version,
 * placing StringFileInfo before VarFileInfo and FixedInfo as the root's value. Script writes the
 * same Version as resource-script text, so the two can be compared with the output of windres.
 */
#include "tests/describers/VersionBlockWriter.h"

#include <cstdio>

namespace
{
using Bytes = VersionBlockWriter::Bytes;

// Pads relative to the start of the node's own buffer. Since each child is appended at a 4-aligned
// offset of its parent, this keeps alignment absolute as long as the root starts aligned.
void Pad4(Bytes& b)
{
    while (b.size() % 4 != 0)
        b.push_back(0);
}

// Appends v little-endian, low byte first.
void Put32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back((v >> (8 * i)) & 0xFF);
}

// VS_FIXEDFILEINFO: signature, structure version, the two versions, then
// flags, system, type, subtype and date left at zero.
Bytes FixedInfo(const VersionBlockWriter::Version& version)
{
    Bytes b;
    Put32(b, 0xFEEF04BDu);
    Put32(b, 0x00010000u);
    for (const std::uint16_t* v : {version.fileVersion, version.productVersion})
    {
        // Each four-part version becomes two words with the first part high: {1, 2, 3, 4} gives
        // 0x00010002 then 0x00030004.
        Put32(b, (std::uint32_t{v[0]} << 16) | v[1]);
        Put32(b, (std::uint32_t{v[2]} << 16) | v[3]);
    }
    // Two header words plus two versions make 24 bytes; the rest, up to 52 bytes, stays zero.
    b.resize(52, 0);
    return b;
}
} // namespace

Bytes VersionBlockWriter::Node(const std::string& key, const Bytes& value, bool text,
                               const std::vector<Bytes>& children, int lengthFix,
                               int valueLengthFix)
{
    // Six zero bytes reserve the header, which is filled in at the end once the node's full size
    // is known.
    Bytes b(6, 0);
    // Each key byte gets a zero high byte, so keys are written as UTF-16LE only for ASCII text.
    for (char c : key)
    {
        b.push_back(static_cast<unsigned char>(c));
        b.push_back(0);
    }
    b.push_back(0);
    b.push_back(0);
    Pad4(b);
    b.insert(b.end(), value.begin(), value.end());
    for (const Bytes& child : children)
    {
        Pad4(b);
        b.insert(b.end(), child.begin(), child.end());
    }
    // The length covers header, key, value and children but not padding after the last child. The
    // value length counts 16-bit units for text and bytes otherwise: Text(u"Ex") is 6 bytes, so 3.
    const std::size_t length = lengthFix >= 0 ? lengthFix : b.size();
    const std::size_t valueLength = valueLengthFix >= 0 ? valueLengthFix
                                    : text              ? value.size() / 2
                                                        : value.size();
    b[0] = length & 0xFF;
    b[1] = length >> 8;
    b[2] = valueLength & 0xFF;
    b[3] = valueLength >> 8;
    // Only the low byte of the type is set; b[5] stays zero.
    b[4] = text ? 1 : 0;
    return b;
}

// Each unit is written low byte first, then a zero unit ends the string.
Bytes VersionBlockWriter::Text(const std::u16string& text)
{
    Bytes b;
    for (char16_t c : text)
    {
        b.push_back(c & 0xFF);
        b.push_back(c >> 8);
    }
    b.push_back(0);
    b.push_back(0);
    return b;
}

// StringFileInfo appears only when there is at least one table. VarFileInfo appears whenever
// translations is set, even to an empty list.
Bytes VersionBlockWriter::Block(const Version& version)
{
    std::vector<Bytes> children;
    if (!version.tables.empty())
    {
        std::vector<Bytes> tables;
        for (const StringTable& table : version.tables)
        {
            std::vector<Bytes> strings;
            for (const auto& [name, value] : table.values)
                strings.push_back(Node(name, Text(value), true, {}));
            tables.push_back(Node(table.key, {}, true, strings));
        }
        children.push_back(Node("StringFileInfo", {}, true, tables));
    }
    if (version.translations)
    {
        Bytes words;
        for (const std::uint16_t word : *version.translations)
        {
            words.push_back(word & 0xFF);
            words.push_back(word >> 8);
        }
        children.push_back(Node("VarFileInfo", {}, true, {Node("Translation", words, false, {})}));
    }
    return Node("VS_VERSION_INFO", FixedInfo(version), false, children);
}

std::string VersionBlockWriter::Script(const Version& version)
{
    auto numbers = [](const std::uint16_t* v)
    {
        return std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) +
               "," + std::to_string(v[3]);
    };
    // Versions go out as four comma-separated decimal numbers, as VERSIONINFO expects.
    std::string script = "1 VERSIONINFO\nFILEVERSION " + numbers(version.fileVersion) +
                         "\nPRODUCTVERSION " + numbers(version.productVersion) + "\nBEGIN\n";
    if (!version.tables.empty())
    {
        script += "  BLOCK \"StringFileInfo\"\n  BEGIN\n";
        for (const StringTable& table : version.tables)
        {
            script += "    BLOCK \"" + table.key + "\"\n    BEGIN\n";
            for (const auto& [name, value] : table.values)
            {
                // Every unit escaped: windres reads at most four digits after \x.
                script += "      VALUE \"" + name + "\", L\"";
                for (const char16_t c : value)
                {
                    // Eight bytes hold "\x", four hex digits and the terminating zero.
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\x%04x", static_cast<unsigned>(c));
                    script += escaped;
                }
                script += "\"\n";
            }
            script += "    END\n";
        }
        script += "  END\n";
    }
    if (version.translations)
    {
        script += "  BLOCK \"VarFileInfo\"\n  BEGIN\n    VALUE \"Translation\"";
        // Translation words are written in decimal, in the same order Block writes them.
        for (const std::uint16_t word : *version.translations)
            script += ", " + std::to_string(word);
        script += "\n  END\n";
    }
    return script + "END\n";
}
