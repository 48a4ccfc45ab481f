/*
 * Lists RAR archives through libarchive, adding the archive's own header data. Open accepts only a
 * readable regular file, scans its headers with TalRarHeaderScanner, refuses archives with
 * encrypted headers, and copies the comment into the caller's buffer. It then opens a libarchive
 * reader for RAR and RAR5. ReadHeader takes each libarchive entry and pairs it with a scanned file
 * header via FindFileHeader, falling back to libarchive's values when none matches. ProcessFile
 * must follow a successful ReadHeader. _m_Stopped keeps the result that ended the walk, and every
 * later ReadHeader returns it.
 */
#include "archives/TalRarArchive.h"

#include "archives/TalRarCommentDecoder.h"

#include <archive.h>
#include <archive_entry.h>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr std::size_t ReadBlockSize = 64 * 1024;
// Host value reported when no scanned header matches the entry.
constexpr unsigned HostUnix = 3;

// The library reports times as local DOS date and time; 0 outside 1980 to 2107.
std::uint32_t ToDosDateTime(std::time_t when)
{
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr)
        return 0;
    const int year = local.tm_year + 1900;
    // The DOS year field holds 7 bits of years since 1980, so 2107 (1980 + 127) is the last year
    // it can store.
    if (year < 1980 || year > 2107)
        return 0;
    // A leap second of 60 is clamped, because DOS time stores seconds halved in 5 bits (0 to 29).
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    // Day in bits 0-4, month in bits 5-8, years since 1980 from bit 9 up. For 2024-03-15:
    // (44<<9)|(3<<5)|15 = 22639.
    const auto date = static_cast<std::uint32_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) |
                                                 local.tm_mday);
    const auto time =
        static_cast<std::uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (second / 2));
    // The date occupies the high 16 bits and the time the low 16.
    return (date << 16) | time;
}

void ReadComment(const TalRarHeaderScanner& scanner, TalRarArchive::OpenData& data)
{
    const TalRarHeaderScanner::Comment& comment = scanner.GetComment();
    if (!comment.Present || data.CmtBuf == nullptr || data.CmtBufSize == 0)
        return;
    // The comment and its terminating zero must fit the caller's buffer.
    const std::uint64_t size = comment.Stored ? comment.Text.size() : comment.UnpackedSize;
    // The terminating zero needs one more byte: a 100-byte comment needs a buffer of at least 101.
    if (size + 1 > data.CmtBufSize)
    {
        data.CmtState = TalRarArchive::SmallBuffer;
        return;
    }
    std::string text;
    if (comment.Stored)
        text = comment.Text;
    else if (scanner.IsRar5() || !TalRarCommentDecoder::Decode(
                                     comment.Packed, comment.UnpackedSize, comment.UnpackVersion,
                                     comment.Method, comment.Crc, data.CmtBufSize - 1, text))
        return; // a packing we cannot undo: listed as an archive without comment
    // Decode is limited to CmtBufSize - 1 bytes, so the text and its zero fit.
    std::memcpy(data.CmtBuf, text.data(), text.size());
    data.CmtBuf[text.size()] = '\0';
    // The count includes the terminating zero.
    data.CmtSize = static_cast<unsigned>(text.size() + 1);
    data.CmtState = 1;
}

} // namespace

TalRarArchive::TalRarArchive(struct archive* reader, TalRarHeaderScanner scanner)
    : _m_Reader(reader), _m_Scanner(std::move(scanner))
{
}

TalRarArchive::~TalRarArchive()
{
    if (_m_Reader != nullptr)
        archive_read_free(_m_Reader);
}

std::unique_ptr<TalRarArchive> TalRarArchive::Open(OpenData& data)
{
    // The outputs are reset first, so every return leaves them defined.
    data.OpenResult = Success;
    data.CmtSize = 0;
    data.CmtState = 0;
    if (data.ArcName == nullptr)
    {
        data.OpenResult = OpenError;
        return nullptr;
    }
    // Only regular files: opening a pipe or a device would block the listing.
    struct stat info;
    if (::stat(data.ArcName, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::access(data.ArcName, R_OK) != 0)
    {
        data.OpenResult = OpenError;
        return nullptr;
    }

    TalRarHeaderScanner scanner;
    // The scanner parses the file's headers separately from libarchive; a failure marks the
    // archive as bad.
    if (!scanner.Scan(data.ArcName))
    {
        data.OpenResult = BadArchive;
        return nullptr;
    }
    // Without a password nothing of an archive with encrypted headers can be read.
    if (scanner.HeadersEncrypted())
    {
        data.OpenResult = MissingPassword;
        return nullptr;
    }
    // The comment is copied even if the libarchive open below then fails.
    ReadComment(scanner, data);

    struct archive* reader = archive_read_new();
    if (reader == nullptr)
    {
        data.OpenResult = NoMemory;
        return nullptr;
    }
    archive_read_support_format_rar(reader);
    archive_read_support_format_rar5(reader);
    if (archive_read_open_filename(reader, data.ArcName, ReadBlockSize) != ARCHIVE_OK)
    {
        // No object owns the reader yet, so it must be freed here.
        archive_read_free(reader);
        data.OpenResult = BadArchive;
        return nullptr;
    }
    return std::unique_ptr<TalRarArchive>(new TalRarArchive(reader, std::move(scanner)));
}

void TalRarArchive::SetCallback(Callback callback, void* userData)
{
    _m_Callback = callback;
    _m_UserData = userData;
}

const TalRarHeaderScanner::FileHeader*
TalRarArchive::FindFileHeader(std::int64_t position, bool isDirectory, const std::string& name)
{
    // libarchive's header position is where its reading of this entry began,
    // at the file header or at the service blocks in front of it; it passes
    // over the tail of a file continued from the previous volume without
    // listing it, so that header may stand between the position and the
    // entry's own.
    const auto& headers = _m_Scanner.GetFileHeaders();
    // The search resumes at _m_NextFileHeader and skips headers before the position for good.
    // Headers are therefore matched in order, and each matches at most one entry.
    std::size_t index = _m_NextFileHeader;
    while (index < headers.size() && headers[index].Offset < position)
        ++index;
    _m_NextFileHeader = index;
    for (; index < headers.size(); ++index)
    {
        const TalRarHeaderScanner::FileHeader& header = headers[index];
        // An empty scanned name matches any entry of the same kind.
        if (header.IsDirectory == isDirectory && (header.Name.empty() || header.Name == name))
        {
            _m_NextFileHeader = index + 1;
            return &header;
        }
        // Only headers continued from the previous volume are passed over; any other header that
        // does not match ends the search.
        if (!header.ContinuedFromPreviousVolume)
            break;
    }
    return nullptr;
}

int TalRarArchive::ReadHeader(HeaderData& header)
{
    header = HeaderData();
    // This is cleared first, so a ProcessFile after a failed ReadHeader gives BadData.
    _m_HeaderRead = false;
    _m_Current = nullptr;
    if (_m_Stopped != Success)
        return _m_Stopped;

    struct archive_entry* entry = nullptr;
    int result = ARCHIVE_RETRY;
    // RETRY is tried at most 8 times; a RETRY that remains after that becomes BadData.
    for (int attempt = 0; attempt < 8 && result == ARCHIVE_RETRY; ++attempt)
        result = archive_read_next_header(_m_Reader, &entry);
    if (result == ARCHIVE_EOF)
        return _m_Stopped = EndArchive;
    if (result != ARCHIVE_OK && result != ARCHIVE_WARN)
        return _m_Stopped = BadData;

    const char* name = archive_entry_pathname_utf8(entry);
    if (name == nullptr)
        name = archive_entry_pathname(entry);
    header.FileName = name != nullptr ? name : "";
    const bool isDirectory = archive_entry_filetype(entry) == AE_IFDIR;
    _m_Current =
        FindFileHeader(archive_read_header_position(_m_Reader), isDirectory, header.FileName);

    std::uint64_t size = 0;
    if (_m_Current != nullptr)
    {
        size = _m_Current->UnpackedSize;
        header.HostOS = _m_Current->HostSystem;
        header.FileAttr = _m_Current->Attributes;
        if (_m_Current->ContinuesInNextVolume)
            header.Flags |= ContinuesInNext;
    }
    else
    {
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0)
            size = static_cast<std::uint64_t>(archive_entry_size(entry));
        header.HostOS = HostUnix;
        header.FileAttr = archive_entry_mode(entry);
    }
    if (isDirectory)
        header.Flags |= Directory;
    // The 64-bit size is split into two halves: 5 GiB (0x140000000) gives UnpSize 0x40000000 and
    // UnpSizeHigh 1.
    header.UnpSize = static_cast<std::uint32_t>(size);
    header.UnpSizeHigh = static_cast<std::uint32_t>(size >> 32);
    // The scanner's DOS time is preferred; otherwise libarchive's mtime is converted. FileTime
    // stays 0 if neither is available.
    if (_m_Current != nullptr && _m_Current->DosTime != 0)
        header.FileTime = _m_Current->DosTime;
    else if (archive_entry_mtime_is_set(entry))
        header.FileTime = ToDosDateTime(archive_entry_mtime(entry));
    _m_HeaderRead = true;
    return Success;
}

int TalRarArchive::ProcessFile(int /*operation*/)
{
    // Only listing is offered: every operation skips the data.
    if (!_m_HeaderRead)
        return BadData;
    _m_HeaderRead = false;
    if (_m_Current != nullptr && _m_Current->ContinuesInNextVolume)
    {
        // Only this volume was opened; whatever the answer, no other is read.
        if (_m_Callback != nullptr)
            _m_Callback(ChangeVolume, _m_UserData, 0, 0);
        _m_Stopped = EndArchive;
        return Success;
    }
    // A failed skip is stored in _m_Stopped, so the next ReadHeader returns BadData while this
    // call still reports Success.
    const int result = archive_read_data_skip(_m_Reader);
    if (result != ARCHIVE_OK && result != ARCHIVE_WARN)
        _m_Stopped = BadData;
    return Success;
}

int TalRarArchive::Close()
{
    if (_m_Reader == nullptr)
        return Success;
    const int result = archive_read_free(_m_Reader);
    // The pointer is cleared, so the destructor and a second Close do not free the reader again.
    _m_Reader = nullptr;
    return result == ARCHIVE_OK ? Success : CloseError;
}
