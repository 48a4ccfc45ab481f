/*
 * Looks up values in a version resource block by key path. ReadNode decodes one node: its six-byte
 * header, its zero-terminated UTF-16 key, and the 4-byte-aligned positions of its value and
 * children, each clamped to the node, with the node clamped to its parent. Find starts at the root
 * and, for each backslash-separated segment, scans the current node's children for a key that is
 * equal apart from ASCII case. QueryBinary copies the found value's bytes, and QueryString decodes
 * them from little-endian UTF-16 to UTF-8.
 */
#include "describers/TalVersionBlock.h"

#include <cstdint>

namespace TALVERSIONBLOCK
{

namespace
{
constexpr std::size_t NodeHeaderSize = 6; // wLength, wValueLength, wType

// Rounds up to a multiple of 4: 37 gives 40, and 40 stays 40.
std::size_t Align4(std::size_t offset)
{
    return (offset + 3) & ~static_cast<std::size_t>(3);
}

char16_t FoldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
} // namespace

bool TalVersionBlock::ReadNode(std::size_t start, std::size_t limit, Node& node,
                               std::u16string& key) const
{
    const unsigned char* b = _m_Block.data();
    // The limit must lie inside the block and leave room for a whole header, so the six header
    // reads below stay in bounds.
    if (limit > _m_Block.size() || start > limit || limit - start < NodeHeaderSize)
        return false;
    const std::size_t length = b[start] | (b[start + 1] << 8);
    const std::size_t valueLength = b[start + 2] | (b[start + 3] << 8);
    const unsigned type = b[start + 4] | (b[start + 5] << 8);
    // A length under the header size is refused. This also makes every child at least six bytes
    // long, so the sibling scan in Find always moves forward.
    if (length < NodeHeaderSize)
        return false;
    node.start = start;
    // A node may claim more than its parent holds; it is cut to the parent.
    node.end = length > limit - start ? limit : start + length;

    key.clear();
    std::size_t p = start + NodeHeaderSize;
    // The key stops at its zero or at the node's end, whichever comes first.
    for (; p + 1 < node.end; p += 2)
    {
        const char16_t c = static_cast<char16_t>(b[p] | (b[p + 1] << 8));
        if (c == 0)
            break;
        key += c;
    }
    p += 2; // past the terminating zero
    node.isText = type == 1;
    // A text value's length counts UTF-16 units, so it is doubled into bytes.
    const std::size_t valueBytes = node.isText ? valueLength * 2 : valueLength;
    // Example: the root key VS_VERSION_INFO has 15 units, and with its zero it fills bytes 6 to
    // 37, so p is 38. The value starts at Align4(38) = 40, and a 52-byte value puts the children
    // at 92.
    node.valueStart = Align4(p) < node.end ? Align4(p) : node.end;
    node.valueLength =
        valueBytes < node.end - node.valueStart ? valueBytes : node.end - node.valueStart;
    const std::size_t children = Align4(node.valueStart + valueBytes);
    node.childStart = children < node.end ? children : node.end;
    return true;
}

bool TalVersionBlock::Find(const std::string& path, Node& node) const
{
    std::u16string key;
    if (!ReadNode(0, _m_Block.size(), node, key))
        return false;

    // Empty segments, such as the one before a leading backslash, are skipped, so an empty path
    // finds the root itself.
    std::size_t from = 0;
    while (from < path.size())
    {
        std::size_t to = path.find('\\', from);
        if (to == std::string::npos)
            to = path.size();
        if (to == from)
        {
            ++from;
            continue;
        }
        const std::string wanted = path.substr(from, to - from);
        from = to + 1;

        bool found = false;
        Node child;
        // Siblings start on the 4-byte boundary after the previous sibling's end, and a child that
        // cannot be read ends the scan.
        for (std::size_t at = node.childStart; at < node.end && !found; at = Align4(child.end))
        {
            if (!ReadNode(at, node.end, child, key))
                break;
            if (key.size() != wanted.size())
                continue;
            found = true;
            for (std::size_t i = 0; i < key.size() && found; ++i)
                found = FoldAscii(key[i]) ==
                        FoldAscii(static_cast<char16_t>(static_cast<unsigned char>(wanted[i])));
        }
        if (!found)
            return false;
        node = child;
    }
    return true;
}

bool TalVersionBlock::QueryBinary(const std::string& path, std::vector<unsigned char>& value) const
{
    value.clear();
    Node node;
    if (!Find(path, node))
        return false;
    value.assign(_m_Block.begin() + static_cast<std::ptrdiff_t>(node.valueStart),
                 _m_Block.begin() +
                     static_cast<std::ptrdiff_t>(node.valueStart + node.valueLength));
    return true;
}

bool TalVersionBlock::QueryString(const std::string& path, std::string& value) const
{
    value.clear();
    Node node;
    if (!Find(path, node))
        return false;
    const unsigned char* b = _m_Block.data() + node.valueStart;
    // The length is in bytes, and an odd last byte is not a unit; the text also ends at its first
    // zero unit.
    const std::size_t units = node.valueLength / 2;
    for (std::size_t i = 0; i < units; ++i)
    {
        const char16_t c = static_cast<char16_t>(b[2 * i] | (b[2 * i + 1] << 8));
        if (c == 0)
            break;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units)
        {
            const char16_t low = static_cast<char16_t>(b[2 * i + 2] | (b[2 * i + 3] << 8));
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                // A surrogate pair becomes one 4-byte UTF-8 character.
                AppendUtf8(value, 0x10000 + ((char32_t{c} - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        if (c >= 0xD800 && c <= 0xDFFF)
            value += '?'; // a lone surrogate has no character, as the ANSI API writes it
        else
            AppendUtf8(value, c);
    }
    return true;
}

} // namespace TALVERSIONBLOCK
