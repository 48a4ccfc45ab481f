#include "archives/TalUnZip.h"

#include "archives/TalStreamReader.h"
#include "archives/TalUnZipName.h"
#include "platform/TalPathDelimiter.h"
#include "storage/TalException.h"
#include "storage/TalFileStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

constexpr std::uint32_t LocalHeaderSignature = 0x04034B50;
constexpr std::uint32_t CentralHeaderSignature = 0x02014B50;
constexpr std::uint32_t EndRecordSignature = 0x06054B50;
constexpr std::uint32_t Zip64LocatorSignature = 0x07064B50;
constexpr std::uint32_t Zip64EndRecordSignature = 0x06064B50;
constexpr std::uint16_t Zip64ExtraTag = 0x0001;
// The high byte of "version made by": the system whose names the record holds.
constexpr std::uint8_t UnixHost = 3;
constexpr std::uint32_t EndRecordSize = 22;
constexpr std::uint32_t CentralHeaderSize = 46;
constexpr std::uint32_t Zip64LocatorSize = 20;
constexpr std::uint32_t Zip64EndRecordSize = 56;

std::uint16_t Le16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Le32(const unsigned char* p)
{
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

std::uint64_t Le64(const unsigned char* p)
{
    return std::uint64_t{Le32(p)} | (std::uint64_t{Le32(p + 4)} << 32);
}

// Reads count bytes at position; false when the file holds fewer.
bool ReadAt(TalFileStream& stream, std::int64_t position, void* buffer, std::int32_t count)
{
    stream.SetPosition(position);
    return stream.Read(buffer, count) == count;
}

// The uncompressed size from a ZIP64 extended-information field, which
// starts with it when the record's own field is saturated.
bool FindZip64Size(const unsigned char* extra, std::uint32_t length, std::uint64_t& size)
{
    std::uint32_t at = 0;
    while (at + 4 <= length)
    {
        const std::uint16_t tag = Le16(extra + at);
        const std::uint16_t dataSize = Le16(extra + at + 2);
        at += 4;
        if (dataSize > length - at)
            return false;
        if (tag == Zip64ExtraTag && dataSize >= 8)
        {
            size = Le64(extra + at);
            return true;
        }
        at += dataSize;
    }
    return false;
}

} // namespace

TalUnZip::TalUnZip() = default;

TalUnZip::~TalUnZip()
{
    Close();
}

void TalUnZip::Close()
{
    _m_FileName.clear();
    _m_Comment.clear();
    _m_Entries.Clear();
    _m_Stream.reset();
    _m_Signature = 0;
    _m_DiskNumber = 0;
    _m_DirectoryDisk = 0;
    _m_EntriesOnDisk = 0;
    _m_TotalEntries = 0;
    _m_DirectorySize = 0;
    _m_DirectoryOffset = 0;
    _m_CommentLength = 0;
}

const std::string& TalUnZip::GetComment() const
{
    if (!_m_Stream)
        throw TalException("[TalUnZip::GetComment] No valid archive found");
    return _m_Comment;
}

std::int32_t TalUnZip::GetAttributeCode(std::uint32_t attributes, std::int32_t kind)
{
    if (kind != 1)
        return 10000;
    return 10000 + ((attributes & 0x20) ? 1000 : 0) + ((attributes & 0x04) ? 100 : 0) +
           ((attributes & 0x02) ? 10 : 0) + ((attributes & 0x01) ? 1 : 0);
}

std::int64_t TalUnZip::FindEndRecord(std::int64_t fileSize)
{
    // Positions from size - 22 down to 1, read backwards in large blocks that
    // overlap by three bytes so that no signature is cut in two.
    constexpr std::int64_t Block = 64 * 1024;
    std::vector<unsigned char> buffer(Block + 3);
    std::int64_t high = fileSize - EndRecordSize;
    while (high >= 1)
    {
        const std::int64_t low = std::max<std::int64_t>(1, high - Block + 1);
        const auto count = static_cast<std::int32_t>(high - low + 4);
        if (!ReadAt(*_m_Stream, low, buffer.data(), count))
            return -1;
        for (std::int64_t p = high; p >= low; --p)
            if (Le32(buffer.data() + (p - low)) == EndRecordSignature)
                return p;
        high = low - 1;
    }
    return -1;
}

void TalUnZip::ReadZip64EndRecord(std::int64_t endRecordPosition, std::int64_t fileSize)
{
    if (endRecordPosition < Zip64LocatorSize)
        return;
    unsigned char locator[Zip64LocatorSize];
    if (!ReadAt(*_m_Stream, endRecordPosition - Zip64LocatorSize, locator, Zip64LocatorSize) ||
        Le32(locator) != Zip64LocatorSignature)
        return;
    const std::uint64_t recordOffset = Le64(locator + 8);
    if (recordOffset > static_cast<std::uint64_t>(fileSize) - Zip64EndRecordSize)
        return;
    unsigned char record[Zip64EndRecordSize];
    if (!ReadAt(*_m_Stream, static_cast<std::int64_t>(recordOffset), record, Zip64EndRecordSize) ||
        Le32(record) != Zip64EndRecordSignature)
        return;
    // Only the fields the short record could not hold are taken from here.
    if (_m_EntriesOnDisk == 0xFFFF)
        _m_EntriesOnDisk = Le64(record + 24);
    if (_m_TotalEntries == 0xFFFF)
        _m_TotalEntries = Le64(record + 32);
    if (_m_DirectorySize == 0xFFFFFFFF)
        _m_DirectorySize = Le64(record + 40);
    if (_m_DirectoryOffset == 0xFFFFFFFF)
        _m_DirectoryOffset = Le64(record + 48);
}

bool TalUnZip::FindMovedDirectory(std::int64_t endRecordPosition)
{
    // The directory ends where the end record starts. Its stored offset is
    // right when the archive was adjusted to what is in front (zip -A), and
    // short by those bytes when it was not; unzip takes either.
    if (_m_TotalEntries == 0 || _m_DirectorySize > static_cast<std::uint64_t>(endRecordPosition))
        return false;
    const std::int64_t start = endRecordPosition - static_cast<std::int64_t>(_m_DirectorySize);
    unsigned char signature[4];
    if (!ReadAt(*_m_Stream, start, signature, 4) || Le32(signature) != CentralHeaderSignature)
        return false;
    _m_DirectoryOffset = static_cast<std::uint64_t>(start);
    return true;
}

bool TalUnZip::Open(const char* fileName)
{
    if (fileName == nullptr)
        throw TalException("[TalUnZip::Open] FileName is null");
    Close();
    _m_FileName = fileName;
    _m_Stream = std::make_unique<TalFileStream>(fileName, false, 0, 2, 3);

    unsigned char signature[4];
    if (!ReadAt(*_m_Stream, 0, signature, 4))
    {
        _m_Stream.reset();
        return false;
    }
    // Bytes in front of the first local header (a self-extracting program,
    // padding): the archive is found by its end record, as unzip finds it.
    const bool bytesInFront = Le32(signature) != LocalHeaderSignature;

    const std::int64_t fileSize = _m_Stream->GetSize();
    const std::int64_t end = FindEndRecord(fileSize);
    if (bytesInFront && end < 0)
    {
        _m_Stream.reset();
        return false;
    }
    if (end >= 0)
    {
        unsigned char record[EndRecordSize];
        ReadAt(*_m_Stream, end, record, EndRecordSize);
        _m_Signature = Le32(record);
        _m_DiskNumber = Le16(record + 4);
        _m_DirectoryDisk = Le16(record + 6);
        _m_EntriesOnDisk = Le16(record + 8);
        _m_TotalEntries = Le16(record + 10);
        _m_DirectorySize = Le32(record + 12);
        _m_DirectoryOffset = Le32(record + 16);
        _m_CommentLength = Le16(record + 20);
        ReadZip64EndRecord(end, fileSize);
        if (bytesInFront && !FindMovedDirectory(end))
        {
            _m_Stream.reset();
            return false;
        }

        // Summed in 128 bits: ZIP64 fields may be as large as 2^64 - 1.
        const unsigned __int128 reach = static_cast<unsigned __int128>(_m_DirectoryOffset) +
                                        _m_DirectorySize + _m_CommentLength + EndRecordSize;
        if (reach > static_cast<unsigned __int128>(fileSize))
        {
            _m_Stream.reset();
            return false;
        }

        if (_m_CommentLength != 0)
        {
            std::string comment(_m_CommentLength, '\0');
            _m_Stream->SetPosition(end + EndRecordSize);
            const std::int32_t got = _m_Stream->Read(comment.data(), _m_CommentLength);
            comment.resize(static_cast<std::size_t>(std::max(got, 0)));
            comment.resize(comment.find('\0') == std::string::npos ? comment.size()
                                                                   : comment.find('\0'));
            _m_Comment = TalUnZipName::Comment(comment);
        }

        TalStreamReader reader(*_m_Stream, fileSize);
        reader.SetPosition(static_cast<std::int64_t>(_m_DirectoryOffset));
        ReadCentralDirectory(reader);
    }
    _m_Entries.Finish();
    return true;
}

void TalUnZip::ReadCentralDirectory(TalStreamReader& reader)
{
    std::string name;
    while (reader.GetPosition() < reader.GetSize())
    {
        std::uint32_t available = 0;
        const unsigned char* header = reader.Peek(CentralHeaderSize, available);
        // A record cut off by the end of the file ends the directory like a wrong signature.
        if (available < CentralHeaderSize || Le32(header) != CentralHeaderSignature)
            break;
        const std::uint8_t madeOn = header[5];
        const std::uint16_t flags = Le16(header + 8);
        const std::uint16_t time = Le16(header + 12);
        const std::uint16_t date = Le16(header + 14);
        std::uint64_t size = Le32(header + 24);
        const std::uint16_t nameLength = Le16(header + 28);
        const std::uint16_t extraLength = Le16(header + 30);
        const std::uint16_t commentLength = Le16(header + 32);
        std::uint32_t attributes = Le32(header + 38);
        reader.Skip(CentralHeaderSize);

        std::string raw(nameLength, '\0');
        raw.resize(reader.Read(raw.data(), nameLength));
        std::uint32_t extraAvailable = 0;
        const unsigned char* extra = reader.Peek(extraLength, extraAvailable);
        if (size == 0xFFFFFFFF)
            FindZip64Size(extra, extraAvailable, size);
        name = TalUnZipName::Name(raw, flags, extra, extraAvailable);
        reader.Skip(std::uint64_t{extraLength} + commentLength);
        const std::size_t zero = name.find('\0');
        if (zero != std::string::npos)
            name.resize(zero);
        // Some Windows tools write backslashes; they separate folders all the
        // same. On Unix a backslash is a character of the name.
        if (madeOn != UnixHost)
            std::replace(name.begin(), name.end(), '\\', TalPathDelimiter);

        bool isFolder = (attributes & TalArchiveEntry::FolderAttribute) != 0;
        if (!name.empty() && name.back() == TalPathDelimiter)
        {
            name.pop_back();
            if (!isFolder)
                attributes = TalArchiveEntry::FolderAttribute;
            isFolder = true;
        }
        TalArchiveEntry& entry = _m_Entries.Add(name, isFolder);
        entry.AttributeKind = 1;
        entry.Attributes = attributes;
        entry.DateTime = (std::uint32_t{date} << 16) | time;
        entry.Size = size;
    }
}
