/*
 * Lists archive entries through libarchive without extracting them. Open accepts only a readable
 * regular file, opens it with the listed formats and compression filters, and reads the first
 * header at once, so a file with no entry it can list is refused. For an ar file whose first
 * member is debian-binary, the outer reader is advanced to the data.tar member, and a second tar
 * reader is fed from that member's bytes through ReadOuterData. ReadHeader first returns the
 * header that Open read, then calls NextEntry on the reader that _m_Source selects.
 */
#include "archives/TalLibArchive.h"

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr std::size_t ReadBlockSize = 64 * 1024;

// Only compression that libarchive decodes itself: the filters that run an
// outside program are never enabled.
void SupportCompression(struct archive* reader)
{
    archive_read_support_filter_gzip(reader);
    archive_read_support_filter_bzip2(reader);
    archive_read_support_filter_xz(reader);
    archive_read_support_filter_lzma(reader);
    archive_read_support_filter_lzip(reader);
    archive_read_support_filter_zstd(reader);
    archive_read_support_filter_lz4(reader);
}

// ARCHIVE_FORMAT_BASE_MASK clears the variant bits, so each ar variant libarchive reports (GNU,
// BSD) compares equal to ARCHIVE_FORMAT_AR.
bool IsArchiveFormat(struct archive* reader, int format)
{
    return (archive_format(reader) & ARCHIVE_FORMAT_BASE_MASK) == format;
}

// The members of an ar file that hold its symbol and name tables, which ar t
// does not list either.
bool IsArTable(const std::string& name)
{
    return name.empty() || name == "/" || name == "//" || name == "/SYM64/" ||
           name == "__.SYMDEF" || name == "__.SYMDEF SORTED";
}

// compare is limited to the prefix length, so a shorter text is simply unequal: "data.tar.xz"
// matches "data.tar", while "data" does not.
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

} // namespace

// The data reader is freed first because its read callback draws on _m_Outer.
TalLibArchive::~TalLibArchive()
{
    if (_m_Data != nullptr)
        archive_read_free(_m_Data);
    if (_m_Outer != nullptr)
        archive_read_free(_m_Outer);
}

std::unique_ptr<TalLibArchive> TalLibArchive::Open(const char* fileName)
{
    if (fileName == nullptr)
        return nullptr;
    // Only regular files: opening a pipe or a device would block the listing.
    struct stat info;
    if (::stat(fileName, &info) != 0 || !S_ISREG(info.st_mode) || ::access(fileName, R_OK) != 0)
        return nullptr;

    // The constructor is private, so make_unique cannot be used here.
    std::unique_ptr<TalLibArchive> archive(new TalLibArchive);
    if (!archive->OpenFile(fileName))
        return nullptr;
    Result first = archive->NextEntry(archive->_m_Outer, archive->_m_Pending);
    if (first == Result::Entry && IsArchiveFormat(archive->_m_Outer, ARCHIVE_FORMAT_AR))
    {
        if (archive->_m_Pending.Name == "debian-binary")
        {
            // OpenDebianData moves the outer reader up to data.tar, and the first entry of the
            // inner tar then becomes the pending header.
            if (archive->OpenDebianData())
                first = archive->NextEntry(archive->_m_Data, archive->_m_Pending);
            else
            {
                // No data archive after all: list the members as those of any ar file.
                archive.reset(new TalLibArchive);
                // The search for data.tar has already moved the outer reader past members, so a
                // new object reopens the file to list from the first member; reset frees the old
                // readers.
                if (!archive->OpenFile(fileName))
                    return nullptr;
                first = archive->NextEntry(archive->_m_Outer, archive->_m_Pending);
            }
        }
    }
    // Nothing at all could be read: an encrypted 7z header, or damage that
    // leaves no entry to list.
    if (first == Result::Damaged)
        return nullptr;
    // The result is kept even when it is End, so an empty archive still opens and the first
    // ReadHeader reports End.
    archive->_m_HasPending = true;
    archive->_m_PendingResult = first;
    return archive;
}

bool TalLibArchive::OpenFile(const char* fileName)
{
    // If this returns false, the partly opened reader is freed later by the destructor.
    _m_Outer = archive_read_new();
    if (_m_Outer == nullptr)
        return false;
    archive_read_support_format_7zip(_m_Outer);
    archive_read_support_format_cpio(_m_Outer);
    archive_read_support_format_ar(_m_Outer);
    archive_read_support_format_cab(_m_Outer);
    archive_read_support_format_lha(_m_Outer);
    archive_read_support_format_xar(_m_Outer);
    // An RPM file is a cpio archive behind the package's own headers.
    archive_read_support_filter_rpm(_m_Outer);
    SupportCompression(_m_Outer);
    return archive_read_open_filename(_m_Outer, fileName, ReadBlockSize) == ARCHIVE_OK;
}

bool TalLibArchive::OpenDebianData()
{
    // debian-binary, control.tar.*, then data.tar.* (perhaps with other
    // members between, as the format allows).
    Header member;
    for (;;)
    {
        // NextEntry skips the ar tables; reaching End or Damaged before a data.tar member means
        // the package has no data archive.
        if (NextEntry(_m_Outer, member) != Result::Entry)
            return false;
        if (StartsWith(member.Name, "data.tar"))
            break;
    }
    _m_Data = archive_read_new();
    if (_m_Data == nullptr)
        return false;
    archive_read_support_format_tar(_m_Data);
    archive_read_support_format_gnutar(_m_Data);
    SupportCompression(_m_Data);
    _m_Source = Source::DebianData;
    return archive_read_open(_m_Data, this, nullptr, &TalLibArchive::ReadOuterData, nullptr) ==
           ARCHIVE_OK;
}

// Each call gives the inner reader the next block of the outer reader's current entry. 0 signals
// the end; -1 signals an error, with the message set on the inner reader.
long TalLibArchive::ReadOuterData(struct archive* reader, void* self, const void** buffer)
{
    auto* owner = static_cast<TalLibArchive*>(self);
    size_t size = 0;
    la_int64_t offset = 0;
    const int result = archive_read_data_block(owner->_m_Outer, buffer, &size, &offset);
    if (result == ARCHIVE_EOF)
        return 0;
    if (result != ARCHIVE_OK && result != ARCHIVE_WARN)
    {
        archive_set_error(reader, EIO, "the package's data member cannot be read");
        return -1;
    }
    return static_cast<long>(size);
}

TalLibArchive::Result TalLibArchive::NextEntry(struct archive* reader, Header& header)
{
    for (;;)
    {
        header = Header();
        struct archive_entry* entry = nullptr;
        int result = ARCHIVE_RETRY;
        // RETRY is tried at most 8 times; a RETRY that remains after that falls through to Damaged
        // below.
        for (int attempt = 0; attempt < 8 && result == ARCHIVE_RETRY; ++attempt)
            result = archive_read_next_header(reader, &entry);
        if (result == ARCHIVE_EOF)
            return Result::End;
        if (result != ARCHIVE_OK && result != ARCHIVE_WARN)
            return Result::Damaged;

        // The UTF-8 name is preferred, then the raw pathname, then an empty name.
        const char* name = archive_entry_pathname_utf8(entry);
        if (name == nullptr)
            name = archive_entry_pathname(entry);
        header.Name = name != nullptr ? name : "";
        // ar symbol and name tables are skipped by looping to the next header.
        if (IsArchiveFormat(reader, ARCHIVE_FORMAT_AR) && IsArTable(header.Name))
            continue;
        header.IsFolder = archive_entry_filetype(entry) == AE_IFDIR;
        // Old archives mark folders only by the final separator.
        if (!header.Name.empty() && header.Name.back() == '/')
        {
            header.IsFolder = true;
            while (!header.Name.empty() && header.Name.back() == '/')
                header.Name.pop_back();
        }
        // Size stays 0 for folders and for sizes that are unset or not positive.
        if (!header.IsFolder && archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0)
            header.Size = static_cast<std::uint64_t>(archive_entry_size(entry));
        if (archive_entry_mtime_is_set(entry))
            header.ModifiedTime = archive_entry_mtime(entry);
        return Result::Entry;
    }
}

TalLibArchive::Result TalLibArchive::ReadHeader(Header& header)
{
    if (_m_HasPending)
    {
        _m_HasPending = false;
        header = std::move(_m_Pending);
        return _m_PendingResult;
    }
    // After the pending header, a Debian package is walked through its inner data reader and every
    // other archive through the outer one.
    return NextEntry(_m_Source == Source::DebianData ? _m_Data : _m_Outer, header);
}
