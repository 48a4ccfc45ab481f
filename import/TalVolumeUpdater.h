#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TalFileDescriber;
class TalScanChecksums;
class TalScanObserver;
class TalSQLiteDatabase;
class TalVolumeScanner;

// Updates a volume of an open catalog in place: walks its recorded folder (or
// the folder its drive is mounted at now) and writes exactly what a new
// import of that tree would, except that the volume keeps its Id, name,
// comment and creation time, folders keep their comments (matched by path),
// and a file whose path, size and last-write time are unchanged keeps its
// FileType, description, thumbnail and archive entries without being read.
// So a file whose content changed while its size and time were put back is
// not described again. One transaction, as the import: a stop or a failure
// leaves the catalog as it was. The add-volume window's observer and
// describer serve here as well.
class TalVolumeUpdater
{
  public:
    struct Request
    {
        std::int32_t VolumeId = 0;
        std::string From; // empty: the folder the volume was recorded from
    };

    enum class Outcome
    {
        Refused,    // no such volume or no such folder; nothing written
        NotUpdated, // stopped or failed; rolled back
        Updated     // committed
    };

    struct Result
    {
        Outcome outcome = Outcome::Refused;
        std::string Name;
        std::int32_t Added = 0;
        std::int32_t Removed = 0;
        std::int32_t Changed = 0;
        std::int32_t Unchanged = 0;
        std::int32_t FoldersCount = 0;
        std::int32_t FilesCount = 0;
        std::int64_t Size = 0;
        std::vector<std::string> UnreadableFolders; // as TalVolumeScanner::Result
        std::vector<std::string> OtherFileSystems;
    };

    // Nothing is owned; the observer and the describer may be null.
    TalVolumeUpdater(TalSQLiteDatabase* catalog, TalScanObserver* observer,
                     TalFileDescriber* describer);

    // Shows the refusal, the failure or the summary through TalMessageSink.
    Result Update(const Request& request);
    // The checksums the walk writes (TalVolumeScanner::SetChecksums); null for
    // none, and then a volume's old checksums are dropped. Not owned.
    void SetChecksums(TalScanChecksums* checksums) { _m_Checksums = checksums; }
    // As TalVolumeScanner::SetCrossFileSystems.
    void SetCrossFileSystems(bool cross) { _m_CrossFileSystems = cross; }
    // Honoured as the import's "Stop".
    void RequestStop();

    // "Volume updated: 2 files added, 1 removed, 3 changed, 40 unchanged.",
    // then what the walk left out (TalVolumeScanner::LeftOutText).
    static std::string Summary(const Result& result);
    // The refusal of a volume whose folder is not there, shared with verify.
    static std::string FolderNotThere(const std::string& name, const std::string& folder);
    // The folder a walk of the volume takes: from, or else the recorded root,
    // without a trailing separator; nullopt, with FolderNotThere shown, when
    // it is not there.
    static std::optional<std::string>
    FolderToWalk(const std::string& name, const std::string& recorded, const std::string& from);

  private:
    TalSQLiteDatabase* _m_Catalog;
    TalScanObserver* _m_Observer;
    TalFileDescriber* _m_Describer;
    TalScanChecksums* _m_Checksums = nullptr;
    bool _m_CrossFileSystems = false;
    TalVolumeScanner* _m_Running = nullptr;
    bool _m_StopRequested = false;
};
