/*
 * Finds a RAR 4 or RAR 5 signature at the start of a file, or within the first MaxSfxSize bytes
 * when the file begins like an executable. It then walks the block headers from just after the
 * signature. Each step reads one header through Input's bounds-checked reads, records file headers
 * in _m_Files and the first comment found in _m_Comment, and jumps over the data area whose size
 * the header announces. The walk ends quietly at an end block, at encrypted headers, or at any
 * header that is too short, malformed or runs past the end of the file; entries recorded before
 * that point remain.
 */
#include "archives/TalRarHeaderScanner.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{

constexpr unsigned char Rar4Signature[] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
constexpr unsigned char Rar5Signature[] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x01, 0x00};

// RAR 4 block types and flags.
constexpr std::uint8_t MainBlock = 0x73;
constexpr std::uint8_t FileBlock = 0x74;
constexpr std::uint8_t SubBlock = 0x7A;
constexpr std::uint8_t EndBlock = 0x7B;
constexpr std::uint8_t OldCommentBlock = 0x75;
// A block with this flag is followed by a data area whose 32-bit size sits at offset 7 of its
// header.
constexpr std::uint16_t LongBlockFlag = 0x8000;
constexpr std::uint16_t MainHasCommentFlag = 0x0002;
constexpr std::uint16_t MainEncryptedHeadersFlag = 0x0080;
constexpr std::uint16_t FileSplitBeforeFlag = 0x0001;
constexpr std::uint16_t FileSplitAfterFlag = 0x0002;
// A file header counts as a directory only when all three of these bits are set.
constexpr std::uint16_t FileDirectoryMask = 0x00E0;
constexpr std::uint16_t FileLargeFlag = 0x0100;
constexpr std::uint8_t StoreMethod = 0x30;

// RAR 5 header types and flags.
constexpr std::uint64_t Rar5FileHeader = 2;
constexpr std::uint64_t Rar5ServiceHeader = 3;
constexpr std::uint64_t Rar5EncryptionHeader = 4;
constexpr std::uint64_t Rar5EndHeader = 5;
constexpr std::uint64_t Rar5HasExtraArea = 0x0001;
constexpr std::uint64_t Rar5HasDataArea = 0x0002;
constexpr std::uint64_t Rar5ContinuedFromPrevious = 0x0008;
constexpr std::uint64_t Rar5ContinuesInNext = 0x0010;
constexpr std::uint64_t Rar5DirectoryFlag = 0x0001;
constexpr std::uint64_t Rar5TimeFlag = 0x0002;
constexpr std::uint64_t Rar5CrcFlag = 0x0004;
// A larger announced size is taken as damage; the limit also bounds the header buffer read below.
constexpr std::uint64_t Rar5MaxHeaderSize = 2 * 1024 * 1024;

std::uint16_t Le16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Le32(const unsigned char* p)
{
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

// A RAR 5 variable-length integer: seven bits a byte, low bits first.
class VintReader
{
  public:
    VintReader(const unsigned char* data, std::size_t size) : _m_Data(data), _m_Size(size) {}

    // For example, the bytes 0x85 0x01 give 5 | (1 << 7) = 133. At most ten bytes are taken, and
    // bits beyond 64 are dropped. The result is false when the data ends first or the tenth byte
    // still has its high bit set, and the cursor has advanced in either case.
    bool Read(std::uint64_t& value)
    {
        value = 0;
        for (int shift = 0; shift < 70 && _m_At < _m_Size; shift += 7)
        {
            const unsigned char byte = _m_Data[_m_At++];
            if (shift < 64)
                value |= std::uint64_t{byte & 0x7Fu} << shift;
            if ((byte & 0x80) == 0)
                return true;
        }
        return false;
    }
    bool Skip(std::size_t count)
    {
        // Comparing against the remaining size avoids the overflow that _m_At + count could cause.
        if (count > _m_Size - _m_At)
            return false;
        _m_At += count;
        return true;
    }
    const unsigned char* Here() const { return _m_Data + _m_At; }
    std::size_t Left() const { return _m_Size - _m_At; }
    std::size_t Used() const { return _m_At; }

  private:
    const unsigned char* _m_Data;
    std::size_t _m_Size;
    std::size_t _m_At = 0;
};

// A RAR 4 name as the listing library gives it, when that is certain: plain
// ASCII (a Unicode name keeps its encoded form after a zero byte).
std::string Rar4Name(std::string_view stored)
{
    std::string name;
    for (char c : stored)
    {
        if (c == '\0' || (static_cast<unsigned char>(c) & 0x80) != 0)
            return {};
        name += c == '\\' ? '/' : c;
    }
    return name;
}

} // namespace

class TalRarHeaderScanner::Input
{
  public:
    explicit Input(const char* fileName) : _m_File(std::fopen(fileName, "rb"))
    {
        // The size is measured once at open; if ftello fails, it stays negative and IsOpen reports
        // false.
        if (_m_File && std::fseek(_m_File, 0, SEEK_END) == 0)
            _m_Size = ftello(_m_File);
    }
    ~Input()
    {
        if (_m_File)
            std::fclose(_m_File);
    }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    bool IsOpen() const { return _m_File != nullptr && _m_Size >= 0; }
    std::int64_t Size() const { return _m_Size; }

    // Reads exactly count bytes at position; false when the file holds fewer.
    bool ReadAt(std::int64_t position, void* buffer, std::size_t count)
    {
        // Once position is known to lie within the size, the subtraction cannot go negative, so
        // the unsigned comparison is sound.
        if (position < 0 || position > _m_Size ||
            count > static_cast<std::uint64_t>(_m_Size - position))
            return false;
        if (fseeko(_m_File, position, SEEK_SET) != 0)
            return false;
        return std::fread(buffer, 1, count, _m_File) == count;
    }
    bool ReadAt(std::int64_t position, std::string& text, std::size_t count)
    {
        // The string is resized before reading, so on failure it holds count bytes that callers
        // must not use.
        text.resize(count);
        return ReadAt(position, text.data(), count);
    }

  private:
    std::FILE* _m_File;
    std::int64_t _m_Size = -1;
};

bool TalRarHeaderScanner::Scan(const char* fileName)
{
    // Resetting first lets a scanner be reused, and a failed Scan leaves empty results.
    _m_Rar5 = false;
    _m_HeadersEncrypted = false;
    _m_Files.clear();
    _m_Comment = {};

    Input input(fileName);
    if (!input.IsOpen())
        return false;
    unsigned char head[8] = {};
    // A file shorter than 8 bytes fills only part of head; the zeroed remainder makes the
    // comparisons fail instead of reading past the data.
    if (!input.ReadAt(0, head, std::min<std::int64_t>(8, input.Size())))
        return false;
    if (std::memcmp(head, Rar5Signature, sizeof Rar5Signature) == 0)
    {
        _m_Rar5 = true;
        ScanRar5(input, 0);
        return true;
    }
    if (std::memcmp(head, Rar4Signature, sizeof Rar4Signature) == 0)
    {
        ScanRar4(input, 0);
        return true;
    }
    // A self-extracting archive: a program followed by the archive.
    const bool program = (head[0] == 'M' && head[1] == 'Z') || std::memcmp(head,
                                                                           "\x7F"
                                                                           "ELF",
                                                                           4) == 0;
    if (!program)
        return false;
    const std::size_t searched =
        static_cast<std::size_t>(std::min<std::int64_t>(input.Size(), MaxSfxSize));
    std::string prefix;
    if (!input.ReadAt(0, prefix, searched))
        return false;
    // Offset 0 was already checked. The first signature found wins, and the archive is walked from
    // that offset.
    for (std::size_t at = 1; at + sizeof Rar5Signature <= searched; ++at)
    {
        const char* here = prefix.data() + at;
        if (std::memcmp(here, Rar5Signature, sizeof Rar5Signature) == 0)
        {
            _m_Rar5 = true;
            ScanRar5(input, static_cast<std::int64_t>(at));
            return true;
        }
        if (std::memcmp(here, Rar4Signature, sizeof Rar4Signature) == 0)
        {
            ScanRar4(input, static_cast<std::int64_t>(at));
            return true;
        }
    }
    return false;
}

void TalRarHeaderScanner::ScanRar4(Input& input, std::int64_t start)
{
    std::int64_t position = start + static_cast<std::int64_t>(sizeof Rar4Signature);
    std::string header;
    while (position < input.Size())
    {
        unsigned char base[7];
        if (!input.ReadAt(position, base, sizeof base))
            return;
        const std::uint8_t type = base[2];
        const std::uint16_t flags = Le16(base + 3);
        const std::uint16_t headSize = Le16(base + 5);
        // A header shorter than its 7 base bytes is malformed; otherwise the whole header is
        // reread into header, starting at its check value.
        if (headSize < sizeof base || !input.ReadAt(position, header, headSize))
            return;
        const auto* h = reinterpret_cast<const unsigned char*>(header.data());

        // For example, headSize 35 with a 32-bit data size of 1000 gives total 1035; a large file
        // adds the high 32 bits read from offset 32.
        std::uint64_t total = headSize;
        if (flags & LongBlockFlag)
        {
            if (headSize < 11)
                return;
            total += Le32(h + 7);
        }
        const bool fileLike = type == FileBlock || type == SubBlock;
        // File and sub blocks share one layout. Their name starts at 32, or at 40 when the large
        // flag inserts the two high size fields.
        std::size_t nameOffset = 32;
        if (fileLike)
        {
            if (headSize < 32)
                return;
            if (flags & FileLargeFlag)
            {
                if (headSize < 40)
                    return;
                total += std::uint64_t{Le32(h + 32)} << 32;
                nameOffset = 40;
            }
        }

        if (type == MainBlock)
        {
            if (flags & MainEncryptedHeadersFlag)
            {
                _m_HeadersEncrypted = true;
                return;
            }
            // Archives of RAR 2 keep the comment inside the main header.
            constexpr std::size_t at = 13;
            // The nested old comment block starts at offset 13 and needs 13 header bytes of its
            // own: size at +5, unpacked size at +7, version at +9, method at +10 and a 16-bit
            // check value at +11.
            if ((flags & MainHasCommentFlag) && headSize >= at + 13 && h[at + 2] == OldCommentBlock)
            {
                const std::uint16_t blockSize = Le16(h + at + 5);
                // The data length is clamped to what the main header still holds. For example,
                // blockSize 40 and headSize 60 give min(27, 34) = 27.
                const std::size_t dataSize = std::min<std::size_t>(
                    blockSize >= 13 ? blockSize - 13u : 0u, headSize - at - 13);
                _m_Comment.Present = true;
                _m_Comment.UnpackedSize = Le16(h + at + 7);
                _m_Comment.UnpackVersion = h[at + 9];
                _m_Comment.Method = h[at + 10];
                _m_Comment.Crc = Le16(h + at + 11);
                const std::string data(reinterpret_cast<const char*>(h + at + 13), dataSize);
                _m_Comment.Stored = _m_Comment.Method == StoreMethod;
                if (_m_Comment.Stored)
                    _m_Comment.Text =
                        data.substr(0, static_cast<std::size_t>(_m_Comment.UnpackedSize));
                else
                    _m_Comment.Packed = data;
            }
        }
        else if (fileLike)
        {
            // The name length sits at offset 26. Both the start and the length of the name are
            // clamped to the header, so a bad length cannot reach past it.
            const std::uint16_t nameSize = Le16(h + 26);
            const std::string_view name(
                header.data() + std::min<std::size_t>(nameOffset, headSize),
                std::min<std::size_t>(nameSize,
                                      headSize - std::min<std::size_t>(nameOffset, headSize)));
            std::uint64_t unpacked = Le32(h + 11);
            if (flags & FileLargeFlag)
                unpacked |= std::uint64_t{Le32(h + 36)} << 32;
            if (type == FileBlock)
            {
                FileHeader file;
                // Offset records the block's start in the file, not the offset of the signature.
                file.Offset = position;
                file.HostSystem = h[15];
                file.Attributes = Le32(h + 28);
                file.IsDirectory = (flags & FileDirectoryMask) == FileDirectoryMask;
                file.UnpackedSize = unpacked;
                file.DosTime = Le32(h + 20);
                file.ContinuesInNextVolume = (flags & FileSplitAfterFlag) != 0;
                file.ContinuedFromPreviousVolume = (flags & FileSplitBeforeFlag) != 0;
                file.Name = Rar4Name(name);
                _m_Files.push_back(file);
            }
            else if (name == "CMT" && !_m_Comment.Present)
            {
                // The data area length is total minus the header. Larger comments and failed reads
                // leave the comment absent.
                const std::uint64_t packed = total - headSize;
                if (packed <= MaxCommentSize)
                {
                    std::string data;
                    if (input.ReadAt(position + headSize, data, static_cast<std::size_t>(packed)))
                    {
                        _m_Comment.Present = true;
                        _m_Comment.UnpackedSize = unpacked;
                        _m_Comment.UnpackVersion = h[24];
                        _m_Comment.Method = h[25];
                        // Here the check value is the full 32-bit field at offset 16, unlike the
                        // 16 bits of the RAR 2 form.
                        _m_Comment.Crc = Le32(h + 16);
                        _m_Comment.Stored = _m_Comment.Method == StoreMethod;
                        if (_m_Comment.Stored)
                            _m_Comment.Text =
                                data.substr(0, static_cast<std::size_t>(
                                                   std::min<std::uint64_t>(unpacked, data.size())));
                        else
                            _m_Comment.Packed = std::move(data);
                    }
                }
            }
        }
        else if (type == EndBlock)
            return;

        // The walk stops when the next block would start past the end of the file.
        if (total > static_cast<std::uint64_t>(input.Size() - position))
            return;
        position += static_cast<std::int64_t>(total);
    }
}

void TalRarHeaderScanner::ScanRar5(Input& input, std::int64_t start)
{
    std::int64_t position = start + static_cast<std::int64_t>(sizeof Rar5Signature);
    std::string header;
    while (position < input.Size())
    {
        // The lead holds the 4-byte check value and up to 4 bytes of the size vint. Fewer than 5
        // readable bytes cannot hold both.
        unsigned char lead[4 + 4] = {};
        const std::size_t leadSize =
            static_cast<std::size_t>(std::min<std::int64_t>(sizeof lead, input.Size() - position));
        if (leadSize < 5 || !input.ReadAt(position, lead, leadSize))
            return;
        VintReader sizeReader(lead + 4, leadSize - 4);
        std::uint64_t headerSize = 0;
        if (!sizeReader.Read(headerSize) || headerSize == 0 || headerSize > Rar5MaxHeaderSize)
            return;
        // The header body starts after the check value and the size vint. With a one-byte size
        // vint, it starts at position + 5.
        const std::int64_t headerStart =
            position + 4 + static_cast<std::int64_t>(sizeReader.Used());
        if (!input.ReadAt(headerStart, header, static_cast<std::size_t>(headerSize)))
            return;

        VintReader fields(reinterpret_cast<const unsigned char*>(header.data()), header.size());
        std::uint64_t type = 0;
        std::uint64_t flags = 0;
        std::uint64_t extraSize = 0;
        std::uint64_t dataSize = 0;
        // The extra-area and data sizes are present only when their flags say so, and must be read
        // in this order.
        if (!fields.Read(type) || !fields.Read(flags))
            return;
        if ((flags & Rar5HasExtraArea) && !fields.Read(extraSize))
            return;
        if ((flags & Rar5HasDataArea) && !fields.Read(dataSize))
            return;
        // headerSize already includes the extra area, so the data area begins right after it.
        const std::int64_t dataStart = headerStart + static_cast<std::int64_t>(headerSize);

        if (type == Rar5EncryptionHeader)
        {
            _m_HeadersEncrypted = true;
            return;
        }
        if (type == Rar5EndHeader)
            return;
        if (type == Rar5FileHeader || type == Rar5ServiceHeader)
        {
            std::uint64_t fileFlags = 0;
            std::uint64_t unpacked = 0;
            std::uint64_t attributes = 0;
            std::uint64_t compression = 0;
            std::uint64_t host = 0;
            std::uint64_t nameLength = 0;
            // The fields come in this order: file flags, unpacked size, attributes, an optional
            // 4-byte time, an optional 4-byte CRC, compression info, host and name length.
            if (!fields.Read(fileFlags) || !fields.Read(unpacked) || !fields.Read(attributes) ||
                !fields.Skip((fileFlags & Rar5TimeFlag) ? 4 : 0) ||
                !fields.Skip((fileFlags & Rar5CrcFlag) ? 4 : 0) || !fields.Read(compression) ||
                !fields.Read(host) || !fields.Read(nameLength) || nameLength > fields.Left())
                return;
            // The view points into header, so it is valid only until the next header is read; Name
            // takes its own copy.
            const std::string_view name(reinterpret_cast<const char*>(fields.Here()),
                                        static_cast<std::size_t>(nameLength));
            if (type == Rar5FileHeader)
            {
                FileHeader file;
                file.Offset = position;
                // The listing library names the two RAR 5 host systems as Windows and Unix.
                file.HostSystem = host == 0 ? 2 : 3;
                file.Attributes = static_cast<std::uint32_t>(attributes);
                file.IsDirectory = (fileFlags & Rar5DirectoryFlag) != 0;
                file.UnpackedSize = unpacked;
                // The volume-split bits come from the general header flags, not from the file
                // flags.
                file.ContinuesInNextVolume = (flags & Rar5ContinuesInNext) != 0;
                file.ContinuedFromPreviousVolume = (flags & Rar5ContinuedFromPrevious) != 0;
                file.Name = name;
                _m_Files.push_back(file);
            }
            else if (name == "CMT" && !_m_Comment.Present && dataSize <= MaxCommentSize)
            {
                std::string data;
                if (input.ReadAt(dataStart, data, static_cast<std::size_t>(dataSize)))
                {
                    _m_Comment.Present = true;
                    _m_Comment.UnpackedSize = unpacked;
                    // The method is bits 7 to 9 of the compression info, and 0 means stored.
                    // UnpackVersion and Crc keep their reset value of 0 for RAR 5.
                    _m_Comment.Method = static_cast<std::uint8_t>((compression >> 7) & 0x07);
                    _m_Comment.Stored = _m_Comment.Method == 0;
                    if (_m_Comment.Stored)
                        _m_Comment.Text =
                            data.substr(0, static_cast<std::size_t>(
                                               std::min<std::uint64_t>(unpacked, data.size())));
                    else
                        _m_Comment.Packed = std::move(data);
                }
            }
        }

        // The walk stops when the data area would run past the end of the file.
        if (dataSize > static_cast<std::uint64_t>(input.Size() - dataStart))
            return;
        position = dataStart + static_cast<std::int64_t>(dataSize);
    }
}
