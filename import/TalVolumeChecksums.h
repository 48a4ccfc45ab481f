#pragma once

#include "import/TalChecksumReader.h"
#include "import/TalScanChecksums.h"

#include <chrono>
#include <memory>
#include <unordered_set>

class TalSQLiteQuery;

// Writes the checksum of every regular file of an import or update into the
// volume's table "Checksums<N>" (TalChecksumTable): the files are read in a
// reader thread while the walk goes on, and their rows written here on the
// walk's thread. An update keeps the checksum of an unchanged file from the
// set-aside table of the old volume, unread. A file that cannot be read gets
// no row and is counted.
class TalVolumeChecksums : public TalScanChecksums
{
  public:
    TalVolumeChecksums();
    ~TalVolumeChecksums() override;

    void BeginVolume(const Context& context) override;
    bool FileRecorded(const std::string& fullPath, std::int64_t size, std::int32_t fileId,
                      std::int32_t oldId, bool regular) override;
    bool FinishWalk() override;
    void EndVolume() override;

    std::int32_t GetUnreadable() const { return _m_Unreadable; }
    std::uint64_t GetBytesRead() const { return _m_BytesRead; }

    // An update sets the old volume's checksums aside with its other tables
    // (nothing happens when it has none) and drops them at its end.
    static void SetAside(TalSQLiteDatabase* catalog, std::int32_t volumeId);
    static void DropSetAside(TalSQLiteDatabase* catalog, std::int32_t volumeId);

    // Whether an update writes checksums: when chosen, and always for a volume
    // that has them, so that they stay whole.
    static bool ForUpdate(TalSQLiteDatabase* catalog, std::int32_t volumeId, bool chosen);

    // "Checksums: 1.2 GB of 2.0 GB read, 480 MB/s"
    static std::string StatusText(std::uint64_t done, std::uint64_t total, double seconds);

  private:
    void Store(bool waiting);
    bool WaitForReader(std::size_t outstanding);

    Context _m_Context;
    std::unique_ptr<TalChecksumReader> _m_Reader;
    std::unique_ptr<TalSQLiteQuery> _m_Insert;
    std::unique_ptr<TalSQLiteQuery> _m_Copy;
    std::unordered_set<std::int32_t> _m_OldIds;
    std::chrono::steady_clock::time_point _m_Started;
    std::chrono::steady_clock::time_point _m_Shown;
    std::uint64_t _m_BytesQueued = 0;
    std::uint64_t _m_BytesRead = 0;
    std::int32_t _m_Unreadable = 0;
    bool _m_Finishing = false; // in FinishWalk
};
