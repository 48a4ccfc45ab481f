#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace TALVERSIONBLOCK
{

// Looks values up in a VS_VERSIONINFO block the way the version API does:
// a path of keys separated by backslashes ("\StringFileInfo\040904B0\CompanyName",
// "\VarFileInfo\Translation"), keys compared without regard to ASCII case.
// Every node length is checked against its parent, so a damaged block gives
// false, never a read outside it.
class TalVersionBlock
{
  public:
    explicit TalVersionBlock(const std::vector<unsigned char>& block) : _m_Block(block) {}

    // The raw value bytes of the node at path (for "\VarFileInfo\Translation",
    // the array of language and code-page pairs).
    bool QueryBinary(const std::string& path, std::vector<unsigned char>& value) const;
    // The text value at path converted from UTF-16 to UTF-8, our 8-bit text;
    // a present but empty value gives true and an empty text.
    bool QueryString(const std::string& path, std::string& value) const;

  private:
    struct Node
    {
        std::size_t start;
        std::size_t end; // one past the node's last byte
        std::size_t valueStart;
        std::size_t valueLength; // in bytes, clamped to the node
        std::size_t childStart;
        bool isText;
    };

    bool ReadNode(std::size_t start, std::size_t limit, Node& node, std::u16string& key) const;
    bool Find(const std::string& path, Node& node) const;

    const std::vector<unsigned char>& _m_Block;
};

} // namespace TALVERSIONBLOCK
