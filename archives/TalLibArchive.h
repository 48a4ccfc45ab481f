#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct archive;

// The header walk of the archive kinds that libarchive reads and no reader
// of ours does: 7z, cpio, ar, Debian packages (the entries of their data
// archive), RPM (its cpio payload), CAB, LHA and XAR. Nothing is extracted;
// data is skipped, without decoding where the format allows it (7z in list
// mode), else by decoding it in bounded buffers.
class TalLibArchive
{
  public:
    struct Header
    {
        // As stored ("/"-separated), a folder's without its final "/".
        std::string Name;
        bool IsFolder = false;
        std::uint64_t Size = 0;
        // Unix seconds; 0 when the archive keeps no time for the entry.
        std::int64_t ModifiedTime = 0;
    };

    enum class Result
    {
        Entry,
        End,
        // A header could not be read: the listing ends there.
        Damaged
    };

    // Null for a file that is no archive of these kinds, cannot be read, or
    // keeps its headers encrypted (nothing can be listed without a password).
    static std::unique_ptr<TalLibArchive> Open(const char* fileName);
    ~TalLibArchive();
    TalLibArchive(const TalLibArchive&) = delete;
    TalLibArchive& operator=(const TalLibArchive&) = delete;

    Result ReadHeader(Header& header);

  private:
    enum class Source
    {
        Archive,
        DebianData
    };

    TalLibArchive() = default;
    // Opens the file itself; false when libarchive knows no format in it.
    bool OpenFile(const char* fileName);
    // Walks a Debian package's members to its data archive and reads that
    // instead; false when the package has none.
    bool OpenDebianData();
    // The next entry of the open reader, or the result that ends the walk.
    Result NextEntry(struct archive* reader, Header& header);
    static long ReadOuterData(struct archive* reader, void* self, const void** buffer);

    struct archive* _m_Outer = nullptr;
    struct archive* _m_Data = nullptr;
    Source _m_Source = Source::Archive;
    // The first header is read by Open, to refuse what cannot be listed.
    bool _m_HasPending = false;
    Result _m_PendingResult = Result::End;
    Header _m_Pending;
};
