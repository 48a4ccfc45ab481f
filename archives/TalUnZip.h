#pragma once

#include "archives/TalArchiveEntryList.h"
#include "archives/TalArchiveTime.h"

#include <cstdint>
#include <memory>
#include <string>

class TalFileStream;
class TalStreamReader;

// Lists a ZIP or JAR archive from its end record and central directory,
// without decompressing anything. ZIP64 archives (more than 65535 entries,
// sizes or offsets beyond 4 GiB) are listed with their true sizes. Names and
// the comment are UTF-8, whatever their writer (TalUnZipName).
class TalUnZip
{
  public:
    TalUnZip();
    ~TalUnZip();
    TalUnZip(const TalUnZip&) = delete;
    TalUnZip& operator=(const TalUnZip&) = delete;

    // False for a file that does not start with a local header or whose end
    // record does not fit it; one with bytes in front of its first local
    // header is read when its end record leads to its central directory.
    // Throws for a null name and for stream errors.
    bool Open(const char* fileName);
    // Throws when no archive is open.
    const std::string& GetComment() const;
    // The sentinel entry; its Next links reach every entry. Valid until Close.
    TalArchiveEntry* GetFileList() { return _m_Entries.GetSentinel(); }
    void Close();

    // The attribute code of catalogs: kind 1 gives 10000 plus 1000 archive,
    // 100 system, 10 hidden, 1 read-only; any other kind gives 10000.
    static std::int32_t GetAttributeCode(std::uint32_t attributes, std::int32_t kind);
    static bool SplitDosDateTime(std::uint32_t dosDateTime, TalArchiveTimeFields& fields)
    {
        return TalArchiveTime::SplitDosDateTime(dosDateTime, fields);
    }

  private:
    // The end record position, or -1.
    std::int64_t FindEndRecord(std::int64_t fileSize);
    void ReadZip64EndRecord(std::int64_t endRecordPosition, std::int64_t fileSize);
    // With bytes in front: points the directory offset at the central
    // directory that ends at the end record; false when none is there.
    bool FindMovedDirectory(std::int64_t endRecordPosition);
    void ReadCentralDirectory(TalStreamReader& reader);

    std::string _m_FileName;
    std::string _m_Comment;
    std::unique_ptr<TalFileStream> _m_Stream;

    // The end record as read, widened where ZIP64 replaces a field.
    std::uint32_t _m_Signature = 0;
    std::uint32_t _m_DiskNumber = 0;
    std::uint32_t _m_DirectoryDisk = 0;
    std::uint64_t _m_EntriesOnDisk = 0;
    std::uint64_t _m_TotalEntries = 0;
    std::uint64_t _m_DirectorySize = 0;
    std::uint64_t _m_DirectoryOffset = 0;
    std::uint16_t _m_CommentLength = 0;

    TalArchiveEntryList _m_Entries;
};
