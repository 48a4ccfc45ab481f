/*
 * Reads a PE file either through a descriptor with pread or from a caller's buffer, both behind
 * ReadAt, which refuses any range past the known size. ReadVersionResource drives the rest.
 * ReadHeaders checks the signatures, takes the resource directory's address and caches the section
 * table. ReadRva maps addresses through that table. PickEntry chooses one entry per tree level.
 * The cached sections belong to the current source and Close drops them, so ReadHeaders must run
 * after each open before any RVA is read.
 */
#include "describers/TalPeImage.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TALPEIMAGE
{

namespace
{
// In an entry's name this bit marks a named (string) entry; in its offset it marks a subdirectory.
constexpr std::uint32_t SubdirectoryFlag = 0x80000000u;
// The named and id entry counts sit at bytes 12 and 14 of the header.
constexpr std::size_t DirectoryHeaderSize = 16;
// Each entry is a name or id, then an offset.
constexpr std::size_t DirectoryEntrySize = 8;
// Of each section header, bytes 8, 12, 16 and 20 are read.
constexpr std::size_t SectionHeaderSize = 40;
// The block's own length field is 16 bits wide; nothing beyond it is ever used.
constexpr std::uint32_t MaxVersionBlock = 0xFFFF;

// PE fields are little-endian.
std::uint16_t U16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t U32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
} // namespace

// Releases the descriptor, if any.
TalPeImage::~TalPeImage()
{
    Close();
}

bool TalPeImage::OpenFile(const std::string& fileName)
{
    // Closing first releases a previous descriptor and the section table of the previous file.
    Close();
    // Non-blocking so that a FIFO among the scanned files cannot stall the open.
    const int handle = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0)
        return false;
    struct stat status;
    // Directories, devices and FIFOs are refused; st_size becomes the bound every read is checked
    // against.
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode))
    {
        ::close(handle);
        return false;
    }
    _m_Handle = handle;
    _m_Size = static_cast<std::uint64_t>(status.st_size);
    return true;
}

void TalPeImage::OpenMemory(const unsigned char* data, std::size_t size)
{
    Close();
    _m_Memory = data;
    // A null buffer gets size 0, so every read fails.
    _m_Size = data != nullptr ? size : 0;
}

void TalPeImage::Close()
{
    if (_m_Handle >= 0)
        ::close(_m_Handle);
    _m_Handle = -1;
    _m_Memory = nullptr;
    _m_Size = 0;
    _m_Sections.clear();
}

bool TalPeImage::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const
{
    // Compared without adding, so a huge offset cannot wrap. With size 100, offset 90 and count
    // 20, 20 > 10 fails.
    if (offset > _m_Size || count > _m_Size - offset)
        return false;
    if (_m_Memory != nullptr)
    {
        std::memcpy(buffer, _m_Memory + offset, count);
        return true;
    }
    if (_m_Handle < 0)
        return false;
    auto* out = static_cast<unsigned char*>(buffer);
    while (count > 0)
    {
        // pread leaves the descriptor's offset alone and may return fewer bytes, hence the loop.
        const ssize_t got = ::pread(_m_Handle, out, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) // the file shrank under us, or a read error
            return false;
        out += got;
        offset += static_cast<std::uint64_t>(got);
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

bool TalPeImage::ReadHeaders(std::uint32_t& resourceRva)
{
    unsigned char dos[64];
    // The PE header's offset is stored at 0x3C of the 64-byte DOS header, after the MZ signature.
    if (!ReadAt(0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z')
        return false;
    const std::uint64_t peOffset = U32(dos + 0x3C);

    unsigned char coff[24];
    // The 4-byte signature and 20-byte COFF header: the section count is at 6 and the optional
    // header size at 20.
    if (!ReadAt(peOffset, coff, sizeof coff) || std::memcmp(coff, "PE\0\0", 4) != 0)
        return false;
    const std::uint16_t sectionCount = U16(coff + 6);
    const std::uint16_t optionalSize = U16(coff + 20);

    // Zero-filled, so a short optional header reads as zeros beyond its end; 240 bytes hold the
    // PE32+ header with all 16 directories.
    unsigned char optional[240] = {};
    const std::size_t optionalRead =
        optionalSize < sizeof optional ? optionalSize : sizeof optional;
    // Two bytes are needed for the magic.
    if (optionalRead < 2 || !ReadAt(peOffset + 24, optional, optionalRead))
        return false;
    std::size_t countAt = 0;
    std::size_t directoriesAt = 0;
    switch (U16(optional))
    {
    case 0x10B: // PE32
        // The directory count, followed by the 8-byte directory entries.
        countAt = 92;
        directoriesAt = 96;
        break;
    case 0x20B: // PE32+
        countAt = 108;
        directoriesAt = 112;
        break;
    default:
        return false;
    }
    // Each directory is an address and a size: PE32 gives 96 + 16 = 112, so 120 bytes must have
    // been read.
    const std::size_t resourceAt = directoriesAt + 2 * 8; // the third data directory
    // Fewer than three directories means there is no resource directory.
    if (resourceAt + 8 > optionalRead || U32(optional + countAt) < 3)
        return false;
    resourceRva = U32(optional + resourceAt);
    // A zero address or size means the file has no resources.
    if (resourceRva == 0 || U32(optional + resourceAt + 4) == 0)
        return false;

    if (sectionCount == 0)
        return false;
    // The table follows the optional header at its declared size, not at the part read above.
    std::vector<unsigned char> table(std::size_t{sectionCount} * SectionHeaderSize);
    if (!ReadAt(peOffset + 24 + optionalSize, table.data(), table.size()))
        return false;
    _m_Sections.clear();
    for (std::size_t i = 0; i < sectionCount; ++i)
    {
        const unsigned char* s = table.data() + i * SectionHeaderSize;
        // In the struct's order: address (12), virtual size (8), raw size (16), raw offset (20).
        _m_Sections.push_back({U32(s + 12), U32(s + 8), U32(s + 16), U32(s + 20)});
    }
    return true;
}

bool TalPeImage::ReadRva(std::uint32_t rva, void* buffer, std::size_t count) const
{
    for (const Section& section : _m_Sections)
    {
        // Addresses up to the larger size belong to this section.
        const std::uint32_t span =
            section.virtualSize > section.rawSize ? section.virtualSize : section.rawSize;
        // Written as a subtraction so that address plus span cannot wrap.
        if (rva < section.virtualAddress || rva - section.virtualAddress >= span)
            continue;
        const std::uint64_t inside = rva - section.virtualAddress;
        // Bytes past the raw data exist only in memory (zero-filled); a resource there is damaged.
        if (inside + count > section.rawSize)
            return false;
        // Within bounds of the file, as ReadAt checks.
        return ReadAt(std::uint64_t{section.rawOffset} + inside, buffer, count);
    }
    return false;
}

bool TalPeImage::PickEntry(std::uint32_t resourceRva, std::uint32_t directoryOffset, int level,
                           std::uint32_t& offsetToData) const
{
    // Directory offsets count from the start of the resource data.
    const std::uint64_t directoryRva = std::uint64_t{resourceRva} + directoryOffset;
    // The header must lie below 4 GiB, where RVAs end.
    if (directoryRva + DirectoryHeaderSize > 0xFFFFFFFFu)
        return false;
    unsigned char header[DirectoryHeaderSize];
    if (!ReadRva(static_cast<std::uint32_t>(directoryRva), header, sizeof header))
        return false;
    // Named entries, then id entries.
    const std::size_t count = std::size_t{U16(header + 12)} + U16(header + 14);
    if (count == 0)
        return false;
    std::vector<unsigned char> entries(count * DirectoryEntrySize);
    const std::uint64_t entriesRva = directoryRva + DirectoryHeaderSize;
    if (entriesRva + entries.size() > 0xFFFFFFFFu ||
        !ReadRva(static_cast<std::uint32_t>(entriesRva), entries.data(), entries.size()))
        return false;

    // Preferred ids: the version type; the resource named 1 (VS_VERSION_INFO);
    // a language-neutral block, then US English, as the Windows loader tries them.
    const std::uint32_t wanted[3][2] = {
        {ResourceTypeVersion, ResourceTypeVersion}, {1, 1}, {0, 0x0409}};
    // At the type level only the version type is taken; at name and language levels the first
    // entry is the fallback.
    const bool anyAllowed = level > 0;
    const unsigned char* chosen = nullptr;
    // Pass 0 looks for the first wanted id and pass 1 for the second: at the language level 0,
    // then 0x0409.
    for (int pass = 0; pass < 2 && chosen == nullptr; ++pass)
        for (std::size_t i = 0; i < count && chosen == nullptr; ++i)
        {
            const unsigned char* entry = entries.data() + i * DirectoryEntrySize;
            const std::uint32_t name = U32(entry);
            // Named entries never match an id.
            if ((name & SubdirectoryFlag) == 0 && name == wanted[level][pass])
                chosen = entry;
        }
    if (chosen == nullptr && anyAllowed)
        chosen = entries.data();
    if (chosen == nullptr)
        return false;

    offsetToData = U32(chosen + 4);
    const bool isDirectory = (offsetToData & SubdirectoryFlag) != 0;
    // Type and name entries must lead to a subdirectory; a language entry must lead to a data
    // entry.
    return level < 2 ? isDirectory : !isDirectory;
}

bool TalPeImage::ReadVersionResource(std::vector<unsigned char>& block)
{
    block.clear();
    std::uint32_t resourceRva = 0;
    if (!ReadHeaders(resourceRva))
        return false;

    // Exactly three levels (type, name, language) are walked, so a directory
    // entry that points back up the tree cannot make the walk loop.
    std::uint32_t offset = 0;
    for (int level = 0; level < 3; ++level)
    {
        // The chosen entry's offset becomes the next level's directory offset.
        if (!PickEntry(resourceRva, offset, level, offset))
            return false;
        // The flag is cleared to leave an offset inside the resource data.
        offset &= ~SubdirectoryFlag;
    }

    const std::uint64_t entryRva = std::uint64_t{resourceRva} + offset;
    unsigned char dataEntry[16];
    if (entryRva + sizeof dataEntry > 0xFFFFFFFFu ||
        !ReadRva(static_cast<std::uint32_t>(entryRva), dataEntry, sizeof dataEntry))
        return false;
    // The data entry holds an RVA of its own, not one relative to the resource directory, and then
    // the size.
    const std::uint32_t dataRva = U32(dataEntry);
    std::uint32_t size = U32(dataEntry + 4);
    if (size == 0)
        return false;
    // Example: a size of 70000 reads only 65535 bytes.
    if (size > MaxVersionBlock)
        size = MaxVersionBlock;
    block.resize(size);
    if (!ReadRva(dataRva, block.data(), size))
    {
        // The caller never gets a partial block.
        block.clear();
        return false;
    }
    return true;
}

} // namespace TALPEIMAGE
