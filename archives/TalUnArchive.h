#pragma once

#include "archives/TalArchiveEntryList.h"
#include "archives/TalArchiveTime.h"
#include "archives/TalLibArchive.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Lists the archive kinds that libarchive reads and no other reader of ours
// does (7z, cpio, ar, Debian packages, RPM, CAB, LHA, XAR; see
// platform/TalLibArchive) in the entry list of the other readers. Entries
// are kept as the TAR reader keeps them: the modification time in Unix
// seconds, flags 0x10 for folders and 0x20 for everything else, kind 1.
// The whole list is read by Open, in this process; the import has a helper
// process read it (ReadHeaders) and takes its answer with OpenListing, as
// libarchive may loop or take all memory on a hostile file.
class TalUnArchive
{
  public:
    TalUnArchive();
    ~TalUnArchive();
    TalUnArchive(const TalUnArchive&) = delete;
    TalUnArchive& operator=(const TalUnArchive&) = delete;

    // False for a file that is no archive of these kinds, cannot be read, or
    // keeps its headers encrypted. A damaged archive ends its listing
    // quietly: the entries before the damage stay and the result is true.
    // Throws only for a null name.
    bool Open(const char* fileName);
    // The same from the listing read elsewhere (ReadListing), given whole or
    // in parts: BeginListing, AddListing for each part (false for malformed
    // bytes), FinishListing. Throw only for a null name.
    bool OpenListing(const char* fileName, const std::string& listing);
    void BeginListing(const char* fileName);
    bool AddListing(const std::string& part);
    void FinishListing();
    // What Open lists, as the bytes of TalLibArchiveWire; false where Open is.
    // sendPart, when given, takes the listing whenever it holds PartBytes or
    // more (and may empty it), so that the reader of the parts works while
    // the rest is read. Throws only for a null name.
    static constexpr std::size_t PartBytes = 256 * 1024;
    static bool ReadListing(const char* fileName, std::string& listing,
                            const std::function<void(std::string&)>& sendPart = {});
    // Always empty; throws when no archive is open.
    const std::string& GetComment() const;
    TalArchiveEntry* GetFileList() { return _m_Entries.GetSentinel(); }
    void Close();

    // Kinds 1 and 2 give 10000 plus the attribute digits; any other 10000.
    static std::int32_t GetAttributeCode(std::uint32_t attributes, std::int32_t kind);
    static bool SplitUnixTime(std::int32_t unixTime, TalArchiveTimeFields& fields)
    {
        return TalArchiveTime::SplitUnixTime(unixTime, fields);
    }

  private:
    void AddEntry(std::string_view name, bool isFolder, std::uint64_t size,
                  std::int64_t modifiedTime);

    std::string _m_FileName;
    std::string _m_Comment;
    bool _m_Open = false;
    TalArchiveEntryList _m_Entries;
};
