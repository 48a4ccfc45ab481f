#pragma once

#include "archives/TalArchiveEntryList.h"
#include "archives/TalArchiveTime.h"

#include <cstdint>
#include <memory>
#include <string>

class TalLibArchive;

// Lists the archive kinds that libarchive reads and no other reader of ours
// does (7z, cpio, ar, Debian packages, RPM, CAB, LHA, XAR; see
// platform/TalLibArchive) in the entry list of the other readers. Entries
// are kept as the TAR reader keeps them: the modification time in Unix
// seconds, flags 0x10 for folders and 0x20 for everything else, kind 1.
// The whole list is read by Open.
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
    std::string _m_FileName;
    std::string _m_Comment;
    std::unique_ptr<TalLibArchive> _m_Archive;
    TalArchiveEntryList _m_Entries;
};
