#pragma once

#include <cstdint>
#include <string>

// Names and comments of ZIP archives as UTF-8. A name flagged as UTF-8
// (general purpose bit 11) is taken as it is; else the Info-ZIP Unicode Path
// field (0x7075) when its CRC-32 matches the stored name; else a stored name
// that is valid UTF-8 as it is (written on Linux or macOS without the flag);
// else the name is code page 437, as Windows tools write it.
class TalUnZipName
{
  public:
    static constexpr std::uint16_t Utf8Flag = 0x0800;
    static constexpr std::uint16_t UnicodePathTag = 0x7075;

    // raw: the stored name bytes; extra: the record's extra field, of which
    // only whole blocks inside extraLength are read.
    static std::string Name(const std::string& raw, std::uint16_t flags, const unsigned char* extra,
                            std::uint32_t extraLength);
    // The archive comment has no flag: valid UTF-8 as it is, else code page 437.
    static std::string Comment(const std::string& raw);

    static std::string FromCodePage437(const std::string& raw);
    static std::uint32_t Crc32(const std::string& bytes);
};
