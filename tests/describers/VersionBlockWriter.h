#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Writes VS_VERSIONINFO blocks node by node, laid out as Debian's MinGW-w64
// windres lays them out (the fixed information as it writes it when the
// script gives only the versions), so tests need no resource compiler.
namespace VersionBlockWriter
{
using Bytes = std::vector<unsigned char>;

struct StringTable
{
    std::string key; // "040904B0": language and code page in hexadecimal
    std::vector<std::pair<std::string, std::u16string>> values;
};

struct Version
{
    std::uint16_t fileVersion[4] = {1, 0, 0, 0};
    std::uint16_t productVersion[4] = {0, 0, 0, 0};
    std::vector<StringTable> tables; // the StringFileInfo block, left out when empty
    // The words of \VarFileInfo\Translation (language, code page, ...);
    // without them the block has no VarFileInfo.
    std::optional<std::vector<std::uint16_t>> translations;
};

Bytes Block(const Version& version);
// The same resource as a resource script, for comparing with windres.
std::string Script(const Version& version);

// One node: header, UTF-16 key, value, children, each on a 4-byte boundary;
// the fixes, when not negative, replace wLength and wValueLength.
Bytes Node(const std::string& key, const Bytes& value, bool text,
           const std::vector<Bytes>& children, int lengthFix = -1, int valueLengthFix = -1);
// UTF-16 little-endian with its terminating zero.
Bytes Text(const std::u16string& text);
} // namespace VersionBlockWriter
