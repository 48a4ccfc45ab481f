#pragma once

#include "import/TalScanObserver.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TalFileDescriber;
class TalScanChecksums;
class TalScanReuse;
class TalSQLiteDatabase;
class TalSQLiteQuery;
class TalTreeCount;
class TalWalkAhead;

// Turns a folder tree into one new volume of an open catalog: checks the
// name, writes the Volumes row and the volume's four tables, counts the tree,
// walks it depth-first in listing order writing a row per folder and per
// file, writes the folder, volume and catalog totals, and commits; a stop or
// any failure rolls everything back, so the catalog never holds part of a
// volume. Messages go to TalMessageSink as the window shows them ("No volume
// name!", "Volume name already exists!", failures, "Volume created!",
// "Volume not created!").
//
// Links are never followed: a link to a folder is recorded as an entry of its
// own. A folder that cannot be read is recorded with no content, and so is a
// mount point of another file system unless asked to cross into it (the
// kernel's pseudo file systems never are): each is said on standard error and
// counted in the message at the end. No path length limits the walk.
//
// The listing and examination of the tree run ahead in a thread of their own
// (TalWalkAhead), and its count in another (TalTreeCount); every write, every
// observer call and every hook call stays in the thread that calls Import, in
// the order of the walk.
class TalVolumeScanner
{
  public:
    struct Request
    {
        std::string Folder;       // the chosen folder, absolute
        std::string Name;         // trimmed before use
        std::string Comment;      // trimmed; empty is stored as NULL
        std::uint32_t Serial = 0; // the file system's serial, 0 when unknown
    };

    enum class Outcome
    {
        NoName,     // nothing happened
        NameExists, // refused before anything was written
        Failed,     // the import could not begin; rolled back
        NotCreated, // stopped or failed during the walk; rolled back
        Created     // committed
    };

    struct Result
    {
        Outcome outcome = Outcome::NoName;
        std::int32_t VolumeId = 0; // of the committed volume
        std::int32_t FoldersCount = 0;
        std::int32_t FilesCount = 0;
        std::int64_t Size = 0;
        std::vector<std::string> UnreadableFolders; // full paths, in the walk's order
        std::vector<std::string> OtherFileSystems;  // mount points not entered
    };

    // What the walk left out, for the end of a message: "3 folders could not
    // be read: /a, /b, /c." and "2 other file systems not entered: /proc,
    // /sys." on lines of their own, at most five paths each; "" for nothing.
    static std::string LeftOutText(const std::vector<std::string>& unreadableFolders,
                                   const std::vector<std::string>& otherFileSystems);

    // Neither the catalog, the observer nor the describer is owned; the
    // describer may be null (files get no description).
    TalVolumeScanner(TalSQLiteDatabase* catalog, TalScanObserver* observer,
                     TalFileDescriber* describer);
    ~TalVolumeScanner();
    TalVolumeScanner(const TalVolumeScanner&) = delete;
    TalVolumeScanner& operator=(const TalVolumeScanner&) = delete;

    Result Import(const Request& request);

    // With a reuse, Import rewrites the reuse's volume in place instead of
    // adding one: no name is checked, the Volumes row keeps its Id, name,
    // comment and creation time, and no box is shown at the end (the caller
    // sums up). Not owned; null goes back to plain imports.
    void SetReuse(TalScanReuse* reuse) { _m_Reuse = reuse; }
    // With checksums, every file is also handed to them after its row. Not owned.
    void SetChecksums(TalScanChecksums* checksums) { _m_Checksums = checksums; }
    // Enters other file systems mounted below the folder (off: recorded empty).
    void SetCrossFileSystems(bool cross) { _m_CrossFileSystems = cross; }

    // Honoured after the current entry of the count or of every folder level.
    void RequestStop() { _m_StopRequested = true; }
    bool GetStopRequested() const { return _m_StopRequested; }
    std::int32_t GetImportVolumeId() const { return _m_ImportVolumeId; }

  private:
    struct Counters
    {
        std::int32_t Folders = 0;
        std::int32_t Files = 0;
        std::int64_t Bytes = 0;
    };

    // Parameter indexes of the file row's insert, found once per import.
    struct FileParams
    {
        std::int32_t ParentId = 0, Name = 0, Ext = 0, CreationTime = 0, LastAccessTime = 0,
                     LastWriteTime = 0, Attributes = 0, Size = 0, FileType = 0, Comment = 0;
    };
    struct FolderParams
    {
        std::int32_t ParentId = 0, Name = 0, Path = 0, CreationTime = 0, LastAccessTime = 0,
                     LastWriteTime = 0, Attributes = 0, FoldersCount = 0, FilesCount = 0, Size = 0,
                     Comment = 0;
    };

    void BeginVolume(const Request& request, const std::string& name);
    void CountFirstEntries(const std::string& root);
    void ShowCountStatus();
    void TakeCount();
    // Lets events run after an entry, and shows the count once it has ended.
    void PassEvents();
    void EnterPhase(TalScanObserver::Phase phase);
    void ShowPhaseProgress(TalScanObserver::Phase phase, std::int64_t done, std::int64_t total);
    bool ScanFolder(const std::string& path, Counters& counters, std::int32_t parentId, bool root);
    bool IndexRows(const Counters& totals);
    // The name index (TalNameIndex) of the rows written, archives included.
    bool IndexNames();
    // Runs statements with events passing and Stop interrupting them: false
    // when stopped; any other failure is thrown on.
    bool RunStoppable(const std::function<void()>& statements);
    static int PassEventsWhileIndexing(void* connection);
    void ShowFileStatus(bool pendingOnly);
    void SizePageCache();
    void EndImport();

    TalSQLiteDatabase* _m_Catalog;
    TalScanObserver* _m_Observer;
    TalFileDescriber* _m_Describer;
    TalScanReuse* _m_Reuse = nullptr;
    bool _m_DescriberActive = false;
    TalScanChecksums* _m_Checksums = nullptr;
    bool _m_ChecksumsActive = false;
    bool _m_StopRequested = false;
    bool _m_CrossFileSystems = false;
    std::int32_t _m_ImportVolumeId = 0;
    std::vector<std::string> _m_UnreadableFolders;
    std::vector<std::string> _m_OtherFileSystems;
    std::unique_ptr<TalSQLiteQuery> _m_WorkQuery;
    std::unique_ptr<TalSQLiteQuery> _m_FolderInsert;
    std::unique_ptr<TalSQLiteQuery> _m_FileInsert;
    std::unique_ptr<TalSQLiteQuery> _m_FileDataInsert;
    std::unique_ptr<TalSQLiteQuery> _m_ArchiveInsert;
    std::unique_ptr<TalSQLiteQuery> _m_FolderTotals;
    std::unique_ptr<TalWalkAhead> _m_Walk;
    std::unique_ptr<TalTreeCount> _m_Count; // until its maximum is shown
    TalScanObserver::Phase _m_Phase = TalScanObserver::Phase::Counting;
    bool _m_PhaseBegun = false;
    FileParams _m_FileParams;
    FolderParams _m_FolderParams;
    std::string _m_FilePath; // of the file in hand, its buffer kept from file to file
    std::chrono::steady_clock::time_point _m_StatusShown{};
    bool _m_StatusPending = false;
    bool _m_CacheSized = false; // the import's page cache is set, _m_SavedCacheSize to restore
    std::int64_t _m_SavedCacheSize = 0;
};
