#pragma once

#include <cstdint>
#include <vector>

// Writes a resource-only DLL, PE32 or PE32+, byte by byte: DOS header and
// stub, PE header, one .rsrc section holding the three-level resource tree
// (type, name, language) and the resources' data, sizes and alignments as a
// linker sets them. Entries are written in the order given (a linker sorts
// them by number), so a test can also show that order does not decide.
namespace PeImageWriter
{
using Bytes = std::vector<unsigned char>;

inline constexpr std::uint32_t TypeRcData = 10;  // RT_RCDATA
inline constexpr std::uint32_t TypeVersion = 16; // RT_VERSION

struct Resource
{
    std::uint32_t type = TypeVersion;
    std::uint32_t name = 1;
    std::uint32_t language = 0x0409;
    Bytes data;
};

inline constexpr std::uint32_t SectionRva = 0x1000;
inline constexpr std::uint32_t SectionOffset = 0x200; // the headers' size, file-aligned

Bytes ResourceDll(const std::vector<Resource>& resources, bool is64);
} // namespace PeImageWriter
