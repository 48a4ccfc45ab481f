#include "archives/TalUnArchive.h"

#include "archives/TalLibArchive.h"
#include "storage/TalException.h"

#include <limits>

namespace
{
// Entry times are 32-bit Unix seconds, as in TAR listings; later or earlier
// times (7z keeps any) stop at the ends of that range instead of wrapping.
std::uint32_t UnixTime32(std::int64_t seconds)
{
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    const std::int64_t clamped = seconds < low ? low : seconds > high ? high : seconds;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(clamped));
}
} // namespace

TalUnArchive::TalUnArchive() = default;

TalUnArchive::~TalUnArchive()
{
    Close();
}

void TalUnArchive::Close()
{
    _m_FileName.clear();
    _m_Comment.clear();
    _m_Entries.Clear();
    _m_Open = false;
}

const std::string& TalUnArchive::GetComment() const
{
    if (!_m_Open)
        throw TalException("[TalUnArchive::GetComment] No valid archive found");
    return _m_Comment;
}

std::int32_t TalUnArchive::GetAttributeCode(std::uint32_t attributes, std::int32_t kind)
{
    if (kind != 1 && kind != 2)
        return 10000;
    return 10000 + ((attributes & 0x20) ? 1000 : 0) + ((attributes & 0x04) ? 100 : 0) +
           ((attributes & 0x02) ? 10 : 0) + ((attributes & 0x01) ? 1 : 0);
}

bool TalUnArchive::ReadHeaders(const char* fileName, std::vector<TalLibArchive::Header>& headers)
{
    if (fileName == nullptr)
        throw TalException("[TalUnArchive::ReadHeaders] FileName is null");
    headers.clear();
    const std::unique_ptr<TalLibArchive> archive = TalLibArchive::Open(fileName);
    if (!archive)
        return false;
    TalLibArchive::Header header;
    while (archive->ReadHeader(header) == TalLibArchive::Result::Entry)
        headers.push_back(std::move(header));
    return true;
}

bool TalUnArchive::Open(const char* fileName)
{
    if (fileName == nullptr)
        throw TalException("[TalUnArchive::Open] FileName is null");
    Close();
    std::vector<TalLibArchive::Header> headers;
    if (!ReadHeaders(fileName, headers))
        return false;
    return OpenListing(fileName, headers);
}

bool TalUnArchive::OpenListing(const char* fileName,
                               const std::vector<TalLibArchive::Header>& headers)
{
    if (fileName == nullptr)
        throw TalException("[TalUnArchive::OpenListing] FileName is null");
    Close();
    _m_Open = true;
    _m_FileName = fileName;
    for (const TalLibArchive::Header& header : headers)
    {
        TalArchiveEntry& entry = _m_Entries.Add(header.Name, header.IsFolder);
        entry.AttributeKind = 1;
        entry.DateTime = UnixTime32(header.ModifiedTime);
        entry.Size = header.IsFolder ? 0 : header.Size;
        entry.Attributes =
            header.IsFolder ? TalArchiveEntry::FolderAttribute : TalArchiveEntry::ArchiveAttribute;
    }
    _m_Entries.Finish();
    return true;
}
