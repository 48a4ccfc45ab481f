#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TalDescriptionWriter;
class TalIso9660;
class TalSQLiteQuery;
class TalUnRar;
class TalUnArchive;
class TalUnTar;
class TalUnZip;
struct TalArchiveEntry;

// The archive part of the description of a file: the archive's comment
// becomes the file's description (FileType 6) and every entry, folders and
// files, a row of ArchivesN pointing back to the file. Readers that cannot
// read the file store nothing and say nothing.
//
// Deep names: each folder row holds its whole path, so one entry nested d
// folders deep costs the square of d bytes. Entries deeper than
// MaxEntryDepth levels or with a full name longer than MaxEntryNameLength
// bytes (a Linux path) are left out, with everything below them, which keeps
// every stored path within MaxEntryNameLength bytes; ISO 9660 images are held
// to the same limits by their reader.
class TalArchiveLister
{
  public:
    static constexpr int MaxEntryDepth = 255;
    static constexpr std::size_t MaxEntryNameLength = 4095;
    // How often a long listing lets pending events run.
    static constexpr std::int32_t EntriesPerEventPass = 4096;

    // keepGoing (may be empty) runs pending events every EntriesPerEventPass
    // entries; its false (a stop) ends the listing and the import.
    TalArchiveLister(TalDescriptionWriter* writer, TalSQLiteQuery* archiveInsert,
                     std::function<bool()> keepGoing = {});

    // False means that the import must stop: an entry could not be stored
    // (its message has been shown), or a stop was asked for.
    bool ListArchive(TalUnRar& reader, const std::string& fullPath, std::int32_t fileId);
    bool ListArchive(TalUnZip& reader, const std::string& fullPath, std::int32_t fileId);
    bool ListArchive(TalIso9660& reader, const std::string& fullPath, std::int32_t fileId);
    bool ListArchive(TalUnTar& reader, const std::string& fullPath, std::int32_t fileId);
    bool ListArchive(TalUnArchive& reader, const std::string& fullPath, std::int32_t fileId);
    // The same for a reader the caller has opened (with a helper's listing).
    bool ListOpenArchive(TalUnArchive& reader, std::int32_t fileId);

    // Whether an entry of that full name is stored.
    static bool WithinLimits(std::string_view fullName);

  private:
    struct Row
    {
        std::int32_t Id = 0;
        std::int32_t ParentId = 0;
        bool Folder = false;
        std::string_view Path;
        std::string_view Name;
        std::string_view Ext;
        // An empty Ext of a name that ends in a dot is stored as empty, not NULL.
        bool HasExt = false;
        double FileTime = 0;
        std::int32_t Attributes = 10000;
        std::int64_t Size = 0;
    };

    // Open and GetComment, then the comment stored; false when nothing more is to be stored.
    template <typename Reader>
    bool BeginListing(Reader& reader, const std::string& fullPath, std::int32_t fileId);
    // The entries of a linked-list reader, times split by splitTime.
    template <typename Reader, typename SplitTime>
    bool InsertEntries(Reader& reader, std::int32_t fileId, SplitTime splitTime);
    bool InsertRow(const Row& row, std::int32_t fileId);
    bool PassEvents();

    TalDescriptionWriter* _m_Writer;
    TalSQLiteQuery* _m_ArchiveInsert;
    std::function<bool()> _m_KeepGoing;
    std::int32_t _m_EntriesSincePass = 0;
};
