#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TalScanObserver;
class TalSQLiteDatabase;

// Compares a volume's drive with what its catalog recorded, without writing
// to the catalog: files missing from the drive, added to it, changed in size
// or last-write time, changed in content although size and time are equal
// (only where the volume has checksums), and recorded files that can no
// longer be read. Files are matched by path below the walked root, as update
// matches them; folders themselves are not compared. The drive is walked from
// the volume's recorded folder or from where it is mounted now, at any depth.
// Another file system mounted below it is entered only where the catalog
// holds something below its mount point (where the import entered it), the
// kernel's pseudo file systems never.
class TalVolumeVerifier
{
  public:
    struct Request
    {
        std::int32_t VolumeId = 0;
        std::string From; // empty: the folder the volume was recorded from
    };

    enum class Kind
    {
        Missing,
        Added,
        Changed,        // size or last-write time
        ContentChanged, // same size and time, other checksum
        Unreadable      // recorded with a checksum, cannot be read now
    };

    struct Difference
    {
        Kind kind;
        std::string Path; // below the root
        bool operator==(const Difference&) const = default;
    };

    enum class Outcome
    {
        Refused, // no such volume or no such folder; the message was shown
        Stopped, // a stop was asked for; nothing to report
        Verified
    };

    struct Result
    {
        Outcome outcome = Outcome::Refused;
        std::string Name;
        std::string Root;
        bool HasChecksums = false;
        std::vector<Difference> Differences;        // by path
        std::int32_t FilesCompared = 0;             // recorded files found on the drive
        std::int32_t ContentsCompared = 0;          // of those, read and hashed
        std::vector<std::string> UnreadableFolders; // below the root
    };

    // Nothing is owned; the observer may be null.
    TalVolumeVerifier(TalSQLiteDatabase* catalog, TalScanObserver* observer);

    // A refusal is shown through TalMessageSink, as update shows it.
    Result Verify(const Request& request);
    void RequestStop() { _m_StopRequested = true; }

    static const char* KindText(Kind kind);
    // The head (volume, root, whether contents were compared, folders that
    // could not be read), one line per difference ("content changed<TAB>sub/a.txt")
    // and the summary line.
    static std::string Report(const Result& result);
    static std::string Summary(const Result& result);

  private:
    TalSQLiteDatabase* _m_Catalog;
    TalScanObserver* _m_Observer;
    bool _m_StopRequested = false;
};
