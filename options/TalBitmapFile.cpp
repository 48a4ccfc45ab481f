/*
 * Checks the headers of a BMP file held in memory and reports its pixel size. Little-endian fields
 * are read with Read16 and Read32 at fixed offsets: the pixel-data offset at 10 and the header
 * size at 14. Width, height, planes, bit depth and compression sit at offsets that depend on
 * whether the header is the 12-byte core kind or the info kind of 40 bytes or more. Each value is
 * checked before a later step relies on it.
 */
#include "options/TalBitmapFile.h"

#include <cstdint>

namespace
{
std::uint32_t Read16(const std::string& bytes, std::size_t at)
{
    // The byte at at is the low byte. Dimensions checks lengths so that at + 1 always lies inside
    // bytes.
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

std::uint32_t Read32(const std::string& bytes, std::size_t at)
{
    return Read16(bytes, at) | Read16(bytes, at + 2) << 16;
}

constexpr std::size_t FileHeaderSize = 14;
constexpr std::uint32_t CoreHeaderSize = 12;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t Uncompressed = 0;
constexpr std::uint32_t BitFields = 3;
} // namespace

std::optional<TalBitmapFile::Size> TalBitmapFile::Dimensions(const std::string& bytes)
{
    // 26 bytes is the least that holds the file header and a core header, so every core-header
    // read stays in range.
    if (bytes.size() < FileHeaderSize + CoreHeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    const std::uint32_t pixelsAt = Read32(bytes, 10);
    const std::uint32_t headerSize = Read32(bytes, 14);
    // Any size other than 12 must be at least 40 and must fit in the bytes after the file header.
    // This keeps the info reads, which reach offset 33, inside bytes.
    if (headerSize != CoreHeaderSize &&
        (headerSize < InfoHeaderSize || headerSize > bytes.size() - FileHeaderSize))
        return std::nullopt;

    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t planes = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = Uncompressed;
    if (headerSize == CoreHeaderSize)
    {
        width = Read16(bytes, 18);
        height = Read16(bytes, 20);
        planes = Read16(bytes, 22);
        bitsPerPixel = Read16(bytes, 24);
    }
    else
    {
        // Info widths and heights are signed 32-bit values. Widened to 64 bits, negating even the
        // most negative height can't overflow.
        width = static_cast<std::int32_t>(Read32(bytes, 18));
        height = static_cast<std::int32_t>(Read32(bytes, 22));
        planes = Read16(bytes, 26);
        bitsPerPixel = Read16(bytes, 28);
        compression = Read32(bytes, 30);
    }
    if (height < 0)
        height = -height; // top-down rows
    if (width <= 0 || height <= 0 || planes != 1)
        return std::nullopt;
    switch (bitsPerPixel)
    {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return std::nullopt;
    }
    // The pixels must start after both headers and not past the end. This also keeps bytes.size()
    // - pixelsAt from wrapping below.
    if (pixelsAt < FileHeaderSize + headerSize || pixelsAt > bytes.size())
        return std::nullopt;
    // Rows are padded to 4 bytes. For example, width 16 at 24 bits gives (384 + 31) / 32 * 4 = 48
    // bytes per row, so 16 rows need 768 bytes after pixelsAt. Compressed kinds skip this check.
    if (compression == Uncompressed || compression == BitFields)
    {
        // Compared by division: a lying width times height would overflow.
        const std::int64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
        const auto available = static_cast<std::int64_t>(bytes.size() - pixelsAt);
        if (rowBytes > available || height > available / rowBytes)
            return std::nullopt;
    }
    return Size{static_cast<int>(width), static_cast<int>(height)};
}
