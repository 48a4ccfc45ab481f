#pragma once

#include <cstdint>
#include <string>

// Decompresses the comment of a RAR 4 archive, which is packed like file
// data in its "CMT" block: the packed bytes are wrapped as the only file of
// a small archive in memory and read back through libarchive.
class TalRarCommentDecoder
{
  public:
    // False when libarchive cannot unpack the data (RAR 1.5 packing, damage).
    // At most limit bytes are produced.
    static bool Decode(const std::string& packed, std::uint64_t unpackedSize,
                       std::uint8_t unpackVersion, std::uint8_t method, std::uint32_t crc,
                       std::size_t limit, std::string& text);
};
