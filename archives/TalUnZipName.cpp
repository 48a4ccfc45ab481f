/*
 * Both public converters end in the same fallback: bytes that already form valid UTF-8 are
 * returned unchanged, and any other bytes are widened through the 128-entry table into two- or
 * three-byte UTF-8 sequences. Name first tries the UTF-8 flag, then an Info-ZIP Unicode Path block
 * in the extra field. Crc32 is used only to match that block to the stored name. A block whose CRC
 * no longer matches is ignored, because it describes another name.
 */
#include "archives/TalUnZipName.h"

#include "core/Utf8Text.h"

namespace
{

// Code page 437 from 0x80 on; below, ASCII.
const char16_t CodePage437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

std::uint16_t Le16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Le32(const unsigned char* p)
{
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

} // namespace

std::string TalUnZipName::Name(const std::string& raw, std::uint16_t flags,
                               const unsigned char* extra, std::uint32_t extraLength)
{
    if (flags & Utf8Flag)
        return raw;
    // Blocks of tag, size and data; the Unicode Path block holds a version
    // (1), the CRC-32 of the stored name and the name in UTF-8.
    for (std::uint32_t at = 0; extra != nullptr && at + 4 <= extraLength;)
    {
        const std::uint16_t tag = Le16(extra + at);
        const std::uint16_t size = Le16(extra + at + 2);
        at += 4;
        // The loop condition ensures at is at most extraLength, so this subtraction cannot wrap. A
        // block that claims more bytes than remain ends the scan, and the stored name is used
        // instead.
        if (size > extraLength - at)
            break;
        // A size of at least 5 makes the version byte and the CRC fit. A size of exactly 5 returns
        // an empty name.
        if (tag == UnicodePathTag && size >= 5 && extra[at] == 1 &&
            Le32(extra + at + 1) == Crc32(raw))
            return std::string(reinterpret_cast<const char*>(extra + at + 5), size - 5u);
        at += size;
    }
    return IsValidUtf8(raw) ? raw : FromCodePage437(raw);
}

std::string TalUnZipName::Comment(const std::string& raw)
{
    return IsValidUtf8(raw) ? raw : FromCodePage437(raw);
}

std::string TalUnZipName::FromCodePage437(const std::string& raw)
{
    std::string out;
    // This is only a starting capacity, since table units of 0x800 and above take three bytes.
    out.reserve(raw.size() * 2);
    for (const char c : raw)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
        {
            out += c;
            continue;
        }
        const char16_t unit = CodePage437High[byte - 0x80];
        // For example, unit 0x00E9 gives 0xC3 0xA9. Every table entry is below 0x10000, so three
        // bytes always suffice.
        if (unit < 0x800)
        {
            out += static_cast<char>(0xC0 | (unit >> 6));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xE0 | (unit >> 12));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

std::uint32_t TalUnZipName::Crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes)
    {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // Together with the 0xFFFFFFFF start, this inversion gives the standard CRC-32 that ZIP
    // stores.
    return ~crc;
}
