/*
 * Builds the entry list of an archive read through TalLibArchive, either directly in Open or from
 * listing bytes decoded by TalLibArchiveWire. Both paths pass each header through AddEntry, and
 * the list is finished only after the last header. The listing path needs BeginListing first,
 * which resets the reader and marks it open, then any number of AddListing calls, then
 * FinishListing; OpenListing runs that sequence for a single whole listing. ReadListing produces
 * those bytes without touching any instance state.
 */
#include "archives/TalUnArchive.h"

#include "archives/TalLibArchive.h"
#include "archives/TalLibArchiveWire.h"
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
    // Example: 2^32 seconds clamps to 2147483647; -2^40 clamps to -2147483648, which is stored as
    // 0x80000000.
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
    // Example: attributes 0x21 with kind 1 give 10000 + 1000 + 1 = 11001.
    if (kind != 1 && kind != 2)
        return 10000;
    return 10000 + ((attributes & 0x20) ? 1000 : 0) + ((attributes & 0x04) ? 100 : 0) +
           ((attributes & 0x02) ? 10 : 0) + ((attributes & 0x01) ? 1 : 0);
}

bool TalUnArchive::ReadListing(const char* fileName, std::string& listing,
                               const std::function<void(std::string&)>& sendPart)
{
    if (fileName == nullptr)
        throw TalException("[TalUnArchive::ReadListing] FileName is null");
    listing.clear();
    const std::unique_ptr<TalLibArchive> archive = TalLibArchive::Open(fileName);
    if (!archive)
        return false;
    TalLibArchive::Header header;
    while (archive->ReadHeader(header) == TalLibArchive::Result::Entry)
    {
        TalLibArchiveWire::Append(listing, header);
        // The callback may empty the listing; whatever it leaves is kept, and whatever remains
        // after the loop stays in listing for the caller.
        if (sendPart && listing.size() >= PartBytes)
            sendPart(listing);
    }
    return true;
}

bool TalUnArchive::Open(const char* fileName)
{
    if (fileName == nullptr)
        throw TalException("[TalUnArchive::Open] FileName is null");
    Close();
    const std::unique_ptr<TalLibArchive> archive = TalLibArchive::Open(fileName);
    if (!archive)
        return false;
    // Open counts as succeeded once the archive opens; a header read that stops early simply ends
    // the loop with the entries gathered so far.
    _m_Open = true;
    _m_FileName = fileName;
    TalLibArchive::Header header;
    while (archive->ReadHeader(header) == TalLibArchive::Result::Entry)
        AddEntry(header.Name, header.IsFolder, header.Size, header.ModifiedTime);
    _m_Entries.Finish();
    return true;
}

bool TalUnArchive::OpenListing(const char* fileName, const std::string& listing)
{
    BeginListing(fileName);
    if (!AddListing(listing))
    {
        // Malformed bytes undo BeginListing, so GetComment throws afterwards.
        Close();
        return false;
    }
    FinishListing();
    return true;
}

void TalUnArchive::BeginListing(const char* fileName)
{
    if (fileName == nullptr)
        throw TalException("[TalUnArchive::BeginListing] FileName is null");
    Close();
    _m_Open = true;
    _m_FileName = fileName;
}

bool TalUnArchive::AddListing(const std::string& part)
{
    // A part that fails to decode adds nothing, while the entries from earlier parts stay until
    // Close.
    const auto headers = TalLibArchiveWire::Decode(part);
    if (!headers)
        return false;
    for (const TalLibArchiveWire::HeaderView& header : *headers)
        AddEntry(header.Name, header.IsFolder, header.Size, header.ModifiedTime);
    return true;
}

void TalUnArchive::FinishListing()
{
    _m_Entries.Finish();
}

void TalUnArchive::AddEntry(std::string_view name, bool isFolder, std::uint64_t size,
                            std::int64_t modifiedTime)
{
    TalArchiveEntry& entry = _m_Entries.Add(name, isFolder);
    entry.AttributeKind = 1;
    entry.DateTime = UnixTime32(modifiedTime);
    // Folders always list size 0, whatever size the header gives.
    entry.Size = isFolder ? 0 : size;
    entry.Attributes =
        isFolder ? TalArchiveEntry::FolderAttribute : TalArchiveEntry::ArchiveAttribute;
}
