#pragma once

#include <cstdint>

// The attribute bits the catalogs know, with the values the Windows listing
// used, so codes written here and on Windows mean the same.
struct TalFileAttributes
{
    static constexpr std::uint32_t ReadOnly = 0x01;
    static constexpr std::uint32_t Hidden = 0x02;
    static constexpr std::uint32_t System = 0x04;
    static constexpr std::uint32_t Directory = 0x10;
    static constexpr std::uint32_t Archive = 0x20;

    // Bits of an entry from its mode and name: read-only when the owner may
    // not write, hidden when the name starts with ".", system when it is
    // neither a regular file nor a folder (link, device, socket, FIFO); the
    // archive bit has no counterpart and stays clear.
    static std::uint32_t FromMode(std::uint32_t mode, const char* name);
};
