/*
 * Decompresses a packed RAR comment by building a minimal RAR 4 archive in memory and letting
 * libarchive unpack its single entry. The buffer holds the signature, a main block, a file block
 * named "CMT" that describes the packed bytes, the bytes themselves and an end block. Each block
 * gets a 16-bit check value from Crc32. Decode reads the entry until it has the smaller of the
 * unpacked size and the limit, and counts anything shorter as failure.
 */
#include "archives/TalRarCommentDecoder.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <array>

namespace
{

std::uint32_t Crc32(const unsigned char* data, std::size_t size)
{
    // The 256-entry table of the standard reflected CRC-32 is built once, on the first call, by
    // the initialiser of this function-local static.
    static const std::array<std::uint32_t, 256> table = []
    {
        std::array<std::uint32_t, 256> values{};
        for (std::uint32_t i = 0; i < 256; ++i)
        {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            values[i] = c;
        }
        return values;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void Put16(std::string& out, std::uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// Writes the low half first, so 0x12345678 appends the bytes 78 56 34 12.
void Put32(std::string& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A RAR 4 block: its CRC field holds the low half of the CRC-32 of the rest.
void AppendBlock(std::string& archive, const std::string& body)
{
    const auto crc = Crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size());
    Put16(archive, crc & 0xFFFF);
    archive += body;
}

} // namespace

bool TalRarCommentDecoder::Decode(const std::string& packed, std::uint64_t unpackedSize,
                                  std::uint8_t unpackVersion, std::uint8_t method,
                                  std::uint32_t crc, std::size_t limit, std::string& text)
{
    text.clear();
    // The file block below stores both sizes in 32-bit fields with no high parts, so larger values
    // cannot be described.
    if (packed.size() > 0xFFFFFFFFu || unpackedSize > 0xFFFFFFFFu)
        return false;

    std::string archive("Rar!\x1A\x07\x00", 7);
    std::string main;
    main += '\x73';
    Put16(main, 0);  // flags
    // 13 covers the 2-byte check value, the type, the 2-byte flags, the 2-byte size and the 6 zero
    // bytes appended next.
    Put16(main, 13); // header size
    main.append(6, '\0');
    AppendBlock(archive, main);

    std::string file;
    file += '\x74';
    Put16(file, 0x8000); // the packed size follows the header
    // The fixed file header is 32 bytes (check value through attributes), and the 3 bytes of the
    // name "CMT" follow it.
    Put16(file, 32 + 3);
    Put32(file, static_cast<std::uint32_t>(packed.size()));
    Put32(file, static_cast<std::uint32_t>(unpackedSize));
    file += '\x02'; // made on Windows: a plain file whatever its attributes
    Put32(file, crc);
    Put32(file, 0x00210000); // 1980-01-01
    file += static_cast<char>(unpackVersion);
    file += static_cast<char>(method);
    // The name length must match the three bytes of "CMT" appended after the attributes.
    Put16(file, 3);
    Put32(file, 0x20);
    file += "CMT";
    AppendBlock(archive, file);
    archive += packed;

    std::string end;
    end += '\x7B';
    Put16(end, 0x4000);
    Put16(end, 7);
    AppendBlock(archive, end);

    struct archive* reader = archive_read_new();
    if (reader == nullptr)
        return false;
    archive_read_support_format_rar(reader);
    bool ok = false;
    struct archive_entry* entry = nullptr;
    if (archive_read_open_memory(reader, archive.data(), archive.size()) == ARCHIVE_OK &&
        archive_read_next_header(reader, &entry) == ARCHIVE_OK)
    {
        // With unpackedSize 100000 and limit 65536, exactly 65536 bytes are wanted and reading
        // stops there.
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(unpackedSize, limit));
        char buffer[16384];
        while (text.size() < wanted)
        {
            const la_ssize_t n = archive_read_data(reader, buffer, sizeof buffer);
            if (n <= 0)
                break;
            // The last chunk is clamped, so text never grows past wanted even when libarchive
            // returns more.
            text.append(buffer,
                        std::min<std::size_t>(static_cast<std::size_t>(n), wanted - text.size()));
        }
        // A wrong check value at the end (RAR 2 comments carry only 16 bits
        // of it) does not spoil text that came out whole.
        ok = text.size() == wanted;
    }
    archive_read_free(reader);
    // Clearing on failure means callers never see partial text.
    if (!ok)
        text.clear();
    return ok;
}
