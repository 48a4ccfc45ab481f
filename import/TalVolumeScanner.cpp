/*
 * Records a folder tree in the catalog as one volume inside a single transaction. Import first
 * checks the name, then opens the transaction, and BeginVolume makes or takes the volume row,
 * creates its tables and prepares every insert. A counting thread and a walk-ahead thread then
 * start, and ScanFolder recurses through the walk, writing folder and file rows and handing files
 * to the optional describer, checksum writer and reuse. After the walk, row indexes, the finishers
 * and the name index run in order, and the transaction commits only if every step succeeded and no
 * stop was asked. EndImport releases all of this on every path.
 */
#include "import/TalVolumeScanner.h"

#include "catalog/TalCatalogFileName.h"
#include "catalog/TalCatalogReads.h"
#include "catalog/TalCatalogSchema.h"
#include "catalog/TalCatalogStatements.h"
#include "catalog/TalCatalogTotals.h"
#include "catalog/TalNameIndex.h"
#include "core/AttributeCode.h"
#include "core/DateTimeValue.h"
#include "core/DriveType.h"
#include "core/TalCatalogText.h"
#include "import/TalExtensionLists.h"
#include "import/TalFileDescriber.h"
#include "import/TalScanChecksums.h"
#include "import/TalScanObserver.h"
#include "import/TalScanReuse.h"
#include "import/TalTreeCount.h"
#include "import/TalWalkAhead.h"
#include "platform/TalCompactPath.h"
#include "platform/TalDirectoryTree.h"
#include "platform/TalMessageSink.h"
#include "platform/TalPathDelimiter.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"
#include "storage/TalTransaction.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>

namespace
{
// The width of the status line that shows the file being recorded, counting
// a terminating zero as the system routine did.
constexpr std::size_t StatusPathWidth = 50;

// A default-constructed observer stands in when the constructor gets none, so _m_Observer is never
// null.
TalScanObserver& Quiet()
{
    static TalScanObserver observer;
    return observer;
}

// The status line shows the file in hand at most this often: a person reads
// no faster, and the compacted path is made only for what is shown.
constexpr auto StatusInterval = std::chrono::milliseconds(50);

// SQLite's page cache during an import, in KiB. With the usual 2 MiB the
// indexes of a volume of 200,000 files already outgrow it: about 100,000 page
// writes and reads back before the commit. 16 MiB keeps them in memory up to
// about half a million files and the process under 64 MB whatever the size.
constexpr std::int64_t ImportCacheKiB = 16384;
// Virtual machine steps between two looks at the clock while indexing.
constexpr int IndexingSteps = 20000;
// Entries from which building the indexes takes a good part of a second.
constexpr std::int64_t IndexingShownFrom = 100000;

// A tree of up to this many entries is counted whole before its first row is
// written (in a few milliseconds), so its progress is known from the start; a
// larger one is written while its count goes on.
constexpr std::int64_t CountedBeforeWrites = 10000;
// The longest single wait for the count, so the status line and events are refreshed between
// waits.
constexpr auto CountWaitSlice = std::chrono::milliseconds(50);

// "1 folder", "3 folders"; a count of zero takes the plural.
std::string Counted(std::int32_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "3 folders could not be read: /a, /b, /c." with at most five paths.
std::string Listed(const std::vector<std::string>& paths, const char* one, const char* many,
                   const char* what)
{
    // With seven paths the text lists the first five and ends " and 2 more.".
    constexpr std::size_t MostShown = 5;
    std::string text =
        std::to_string(paths.size()) + " " + (paths.size() == 1 ? one : many) + " " + what + ": ";
    for (std::size_t i = 0; i < paths.size() && i < MostShown; ++i)
        text += (i > 0 ? ", " : "") + paths[i];
    if (paths.size() > MostShown)
        text += " and " + std::to_string(paths.size() - MostShown) + " more";
    return text + ".";
}

// Any earlier statement is released before its replacement is prepared on the same database.
void Prepare(std::unique_ptr<TalSQLiteQuery>& query, TalSQLiteDatabase* database,
             const TalCatalogStatements::Lines& lines)
{
    query.reset();
    query = std::make_unique<TalSQLiteQuery>(database);
    TalCatalogStatements::AddTo(*query, lines);
    query->Prepare();
}
} // namespace

// A null describer means files are recorded without being described.
TalVolumeScanner::TalVolumeScanner(TalSQLiteDatabase* catalog, TalScanObserver* observer,
                                   TalFileDescriber* describer)
    : _m_Catalog(catalog), _m_Observer(observer != nullptr ? observer : &Quiet()),
      _m_Describer(describer)
{
}

// Releases anything an import left behind.
TalVolumeScanner::~TalVolumeScanner()
{
    EndImport();
}

// Empty when both lists are empty; otherwise one sentence per non-empty list, joined by a newline.
std::string TalVolumeScanner::LeftOutText(const std::vector<std::string>& unreadableFolders,
                                          const std::vector<std::string>& otherFileSystems)
{
    std::string text;
    if (!unreadableFolders.empty())
        text += Listed(unreadableFolders, "folder", "folders", "could not be read");
    if (!otherFileSystems.empty())
        text += (text.empty() ? "" : "\n") +
                Listed(otherFileSystems, "other file system", "other file systems", "not entered");
    return text;
}

// Can run more than once: the three flags make the cache restore and the describer and checksum
// endings happen once, and resetting a null pointer does nothing. The reuse, when set, is told
// EndVolume on every call.
void TalVolumeScanner::EndImport()
{
    // The walking and counting threads end first: they share nothing with what follows.
    _m_Walk.reset();
    _m_Count.reset();
    // The cache is restored only when SizePageCache changed it.
    if (_m_CacheSized)
    {
        _m_CacheSized = false;
        try
        {
            TalSQLiteQuery pragma(_m_Catalog);
            pragma.AddSQL("PRAGMA cache_size = " + std::to_string(_m_SavedCacheSize));
            pragma.ExecSQL();
        }
        catch (const TalException&)
        {
            // Only the connection's memory use is at stake, and the import's
            // outcome is already decided.
        }
    }
    _m_FolderTotals.reset();
    _m_WorkQuery.reset();
    _m_FolderInsert.reset();
    _m_FileInsert.reset();
    _m_FileDataInsert.reset();
    _m_ArchiveInsert.reset();
    if (_m_Reuse != nullptr)
        _m_Reuse->EndVolume();
    if (_m_DescriberActive)
    {
        _m_DescriberActive = false;
        _m_Describer->EndImport();
    }
    if (_m_ChecksumsActive)
    {
        _m_ChecksumsActive = false;
        _m_Checksums->EndVolume();
    }
}

TalVolumeScanner::Result TalVolumeScanner::Import(const Request& request)
{
    Result result;
    // Per-import state is cleared, so an earlier import's stop, phase or left-out lists do not
    // carry over.
    _m_StopRequested = false;
    _m_PhaseBegun = false;
    _m_UnreadableFolders.clear();
    _m_OtherFileSystems.clear();
    _m_Observer->SetProgressPosition(0);

    // An empty name is refused only without a reuse, which supplies the volume itself.
    const std::string name = TalCatalogText::Trim(request.Name);
    if (name.empty() && _m_Reuse == nullptr)
    {
        TalMessageSink::ShowError("No volume name!");
        result.outcome = Outcome::NoName;
        return result;
    }

    // The name check runs before any transaction, so a refusal writes nothing.
    try
    {
        _m_WorkQuery = std::make_unique<TalSQLiteQuery>(_m_Catalog);
        if (_m_Reuse == nullptr)
        {
            TalCatalogStatements::AddTo(*_m_WorkQuery, TalCatalogReads::VolumeNamed());
            _m_WorkQuery->Prepare();
            _m_WorkQuery->SetParamAsString("Name", name);
            _m_WorkQuery->Open();
            // A record number of at least one means a volume with this name already exists.
            if (_m_WorkQuery->GetRecNo() >= 1)
            {
                EndImport();
                TalMessageSink::ShowError("Volume name already exists!");
                result.outcome = Outcome::NameExists;
                return result;
            }
            _m_WorkQuery->Close();
        }
    }
    catch (const TalException& error)
    {
        EndImport();
        TalMessageSink::ShowError(error.GetMessage());
        result.outcome = Outcome::Failed;
        return result;
    }

    // Begun in its own try, so a failure to begin is reported before any volume work. Commit
    // happens only further down; every other path resets it uncommitted.
    std::optional<TalTransaction> transaction;
    try
    {
        transaction.emplace(_m_Catalog);
    }
    catch (const TalException& error)
    {
        EndImport();
        TalMessageSink::ShowError(error.GetMessage());
        result.outcome = Outcome::Failed;
        return result;
    }

    try
    {
        // Broad catch: this step runs the reuse, schema creation and statement preparation, which
        // may fail in more ways than a catalog statement.
        BeginVolume(request, name);
    }
    catch (const std::exception& error)
    {
        EndImport();
        transaction.reset();
        TalMessageSink::ShowError(error.what());
        result.outcome = Outcome::Failed;
        return result;
    }

    _m_Observer->ImportStarted();
    // Trailing delimiters are stripped, so "/data/" becomes "/data" and the root "/" becomes "".
    // Child paths are then built as path + delimiter + name, which gives "/etc" under the root.
    std::string root = request.Folder;
    while (!root.empty() && root.back() == TalPathDelimiter)
        root.pop_back();

    Counters totals;
    bool ok = false;
    try
    {
        // The walk begins at once, alongside the count.
        _m_Walk = std::make_unique<TalWalkAhead>(
            root,
            [this]
            {
                _m_Observer->ProcessEvents();
                return !_m_StopRequested;
            },
            _m_CrossFileSystems);
        CountFirstEntries(root);
        // The root gets no folder row, and its totals go to the volume row instead.
        ok = ScanFolder(root, totals, 0, true);
        // Shows the last file walked if the throttle held it back.
        ShowFileStatus(true);
        // Before the describers' wait, so that it overlaps their work.
        ok = ok && !_m_StopRequested && IndexRows(totals);
        // Each later step runs only if every earlier one succeeded and no stop was asked.
        if (ok && _m_Describer != nullptr)
            ok = _m_Describer->FinishWalk() && !_m_StopRequested;
        if (ok && _m_Checksums != nullptr)
            ok = _m_Checksums->FinishWalk() && !_m_StopRequested;
        // Runs only on success, before the name index, which needs the archives listed.
        if (ok && _m_Reuse != nullptr)
            _m_Reuse->FinishVolume();
        // Last, once the describers have listed the archives.
        ok = ok && !_m_StopRequested && IndexNames();
    }
    catch (const std::exception& error)
    {
        // Anything the walk does not handle itself (memory, a describer's
        // stray error) ends the import like a failing statement.
        TalMessageSink::ShowError(error.what());
        ok = false;
    }

    if (ok)
    {
        try
        {
            // A failing commit turns the outcome into NotCreated like any other failure.
            transaction->Commit();
        }
        catch (const TalException& error)
        {
            TalMessageSink::ShowError(error.GetMessage());
            ok = false;
        }
    }
    // Totals and left-out lists reach the result only on success; a failed import returns the
    // defaults.
    if (ok)
    {
        result.outcome = Outcome::Created;
        result.VolumeId = _m_ImportVolumeId;
        result.FoldersCount = totals.Folders;
        result.FilesCount = totals.Files;
        result.Size = totals.Bytes;
        result.UnreadableFolders = std::move(_m_UnreadableFolders);
        result.OtherFileSystems = std::move(_m_OtherFileSystems);
    }
    else
    {
        transaction.reset();
        result.outcome = Outcome::NotCreated;
    }
    // Runs on every outcome after the walk, before the observer hears the import has finished.
    EndImport();
    _m_Observer->ImportFinished();
    // With a reuse, no message is shown here.
    if (_m_Reuse == nullptr)
    {
        const std::string leftOut = LeftOutText(result.UnreadableFolders, result.OtherFileSystems);
        TalMessageSink::ShowInfo(!ok               ? "Volume not created!"
                                 : leftOut.empty() ? "Volume created!"
                                                   : "Volume created!\n\n" + leftOut);
    }
    return result;
}

// Creates or takes the volume, then its tables and prepared statements, and starts the describer
// and the checksum writer. Failures propagate to Import, which ends the transaction uncommitted.
void TalVolumeScanner::BeginVolume(const Request& request, const std::string& name)
{
    std::string path = request.Folder;
    // The stored path always ends in a delimiter: "/data" becomes "/data/", and "" becomes "/".
    if (path.empty() || path.back() != TalPathDelimiter)
        path += TalPathDelimiter;
    const std::string comment = TalCatalogText::Trim(request.Comment);

    if (_m_Reuse != nullptr)
    {
        _m_Reuse->BeginVolume(_m_Catalog, path, DriveTypeOfPath(path), request.Serial);
        _m_ImportVolumeId = _m_Reuse->GetVolumeId();
    }
    else
    {
        _m_WorkQuery->Clear();
        TalCatalogStatements::AddTo(*_m_WorkQuery, TalCatalogStatements::InsertVolume());
        _m_WorkQuery->Prepare();
        _m_WorkQuery->SetParamAsInteger("Type", DriveTypeOfPath(path));
        _m_WorkQuery->SetParamAsInteger("Serial", static_cast<std::int32_t>(request.Serial));
        _m_WorkQuery->SetParamAsString("Name", name);
        _m_WorkQuery->SetParamAsDouble("CreationTime", NowAsDateTime());
        _m_WorkQuery->SetParamAsString("Path", path);
        if (comment.empty())
            _m_WorkQuery->SetParamAsNull("Comment");
        else
            _m_WorkQuery->SetParamAsString("Comment", comment);
        _m_WorkQuery->ExecSQL();
        _m_WorkQuery->Close();
        // The new volume's Id is the row Id of the insert just run.
        _m_ImportVolumeId = _m_Catalog->GetLastInsertedRowIdAsInteger();
    }

    // Tables only; their row indexes are built after the walk, in IndexRows.
    TalCatalogSchema::CreateVolumeTablesBeforeRows(_m_Catalog, _m_ImportVolumeId);

    Prepare(_m_FolderInsert, _m_Catalog, TalCatalogStatements::InsertFolder(_m_ImportVolumeId));
    Prepare(_m_FileInsert, _m_Catalog, TalCatalogStatements::InsertFile(_m_ImportVolumeId));
    Prepare(_m_FileDataInsert, _m_Catalog,
            TalCatalogStatements::InsertThumbnail(_m_ImportVolumeId));
    Prepare(_m_ArchiveInsert, _m_Catalog,
            TalCatalogStatements::InsertArchiveEntry(_m_ImportVolumeId));
    Prepare(_m_FolderTotals, _m_Catalog,
            TalCatalogStatements::UpdateFolderTotalsById(_m_ImportVolumeId));
    const TalSQLiteQuery& folder = *_m_FolderInsert;
    // Parameter indexes are looked up once, so each row binds by index. Aggregate initialisation
    // fills FolderParams in its declaration order, so this list must follow that order; the same
    // holds for FileParams below.
    _m_FolderParams = {folder.ParamIndex("ParentId"),       folder.ParamIndex("Name"),
                       folder.ParamIndex("Path"),           folder.ParamIndex("CreationTime"),
                       folder.ParamIndex("LastAccessTime"), folder.ParamIndex("LastWriteTime"),
                       folder.ParamIndex("Attributes"),     folder.ParamIndex("FoldersCount"),
                       folder.ParamIndex("FilesCount"),     folder.ParamIndex("Size"),
                       folder.ParamIndex("Comment")};
    const TalSQLiteQuery& file = *_m_FileInsert;
    _m_FileParams = {file.ParamIndex("ParentId"),
                     file.ParamIndex("Name"),
                     file.ParamIndex("Ext"),
                     file.ParamIndex("CreationTime"),
                     file.ParamIndex("LastAccessTime"),
                     file.ParamIndex("LastWriteTime"),
                     file.ParamIndex("Attributes"),
                     file.ParamIndex("Size"),
                     file.ParamIndex("FileType"),
                     file.ParamIndex("Comment")};
    // Resets the status throttle, so the first file of this volume is shown.
    _m_StatusShown = {};
    _m_StatusPending = false;
    // Records the previous cache size, which EndImport restores.
    SizePageCache();

    if (_m_Describer != nullptr)
    {
        TalFileDescriber::Context context;
        context.Catalog = _m_Catalog;
        context.VolumeId = _m_ImportVolumeId;
        context.WorkQuery = _m_WorkQuery.get();
        context.FileDataInsert = _m_FileDataInsert.get();
        context.ArchiveInsert = _m_ArchiveInsert.get();
        context.KeepGoing = [this]
        {
            _m_Observer->ProcessEvents();
            return !_m_StopRequested;
        };
        context.ShowStatus = [this](const std::string& text) { _m_Observer->SetStatusText(text); };
        context.ShowProgress = [this](std::int64_t done, std::int64_t total)
        { ShowPhaseProgress(TalScanObserver::Phase::Describing, done, total); };
        // Set before BeginImport, so EndImport still ends the describer if BeginImport throws; the
        // same holds for the checksum flag below.
        _m_DescriberActive = true;
        _m_Describer->BeginImport(context);
    }
    if (_m_Checksums != nullptr)
    {
        _m_ChecksumsActive = true;
        // Catalog, volume Id, keep-going check, status text and phase progress, in that order.
        _m_Checksums->BeginVolume(
            {_m_Catalog, _m_ImportVolumeId,
             [this]
             {
                 _m_Observer->ProcessEvents();
                 return !_m_StopRequested;
             },
             [this](const std::string& text) { _m_Observer->SetStatusText(text); },
             [this](std::int64_t done, std::int64_t total)
             { ShowPhaseProgress(TalScanObserver::Phase::Checksums, done, total); }});
    }
}

// The status line first, then events: a stop asked for at once leaves the
// count unused, and no maximum is shown for a volume that will not be.
void TalVolumeScanner::CountFirstEntries(const std::string& root)
{
    EnterPhase(TalScanObserver::Phase::Counting);
    _m_Count = std::make_unique<TalTreeCount>(root, _m_CrossFileSystems);
    for (;;)
    {
        ShowCountStatus();
        _m_Observer->ProcessEvents();
        if (_m_StopRequested)
            return;
        // Waits in 50 ms slices until WaitFor reports true; a stop leaves without setting a
        // maximum.
        if (_m_Count->WaitFor(CountedBeforeWrites, CountWaitSlice))
            break;
    }
    // A tree already counted whole gets its maximum now; otherwise the count keeps running and
    // PassEvents takes it once it is done.
    if (_m_Count->IsDone())
    {
        ShowCountStatus();
        TakeCount();
    }
    EnterPhase(TalScanObserver::Phase::Recording);
}

void TalVolumeScanner::ShowCountStatus()
{
    _m_Observer->SetStatusText("Found " + Counted(_m_Count->GetFolders(), "folder", "folders") +
                               " and " + Counted(_m_Count->GetFiles(), "file", "files") + "...");
}

void TalVolumeScanner::TakeCount()
{
    // ScanFolder steps the progress once per folder below the root and once per file, hence
    // folders plus files. Releasing _m_Count makes PassEvents stop checking it.
    _m_Observer->SetProgressMaximum(_m_Count->GetFolders() + _m_Count->GetFiles());
    _m_Count.reset();
}

void TalVolumeScanner::PassEvents()
{
    _m_Observer->ProcessEvents();
    // After a stop the count is never taken, so no maximum appears for a volume that will not be
    // created.
    if (_m_Count != nullptr && !_m_StopRequested && _m_Count->IsDone())
        TakeCount();
}

void TalVolumeScanner::EnterPhase(TalScanObserver::Phase phase)
{
    // BeginPhase is sent only when the phase changes; Import clears _m_PhaseBegun, so the first
    // phase of each import is always sent.
    if (_m_PhaseBegun && phase == _m_Phase)
        return;
    _m_Phase = phase;
    _m_PhaseBegun = true;
    _m_Observer->BeginPhase(phase);
}

void TalVolumeScanner::ShowPhaseProgress(TalScanObserver::Phase phase, std::int64_t done,
                                         std::int64_t total)
{
    EnterPhase(phase);
    _m_Observer->SetPhaseProgress(done, total);
}

// Returns false on a stop or failure. Counters receive this folder's totals: each subfolder counts
// as one folder, plus everything below it. The root writes no folder row, so folderId stays 0 and
// the root's files and top folders get ParentId 0.
bool TalVolumeScanner::ScanFolder(const std::string& path, Counters& counters,
                                  std::int32_t parentId, bool root)
{
    std::int32_t folderId = 0;
    TalWalkAhead& walk = *_m_Walk;
    bool ok = true;
    try
    {
        if (!root)
            _m_Observer->StepProgress();
        const TalWalkAhead::Opening opened = walk.OpenFolder();
        // Running out of a resource aborts the import; any other listing error only records the
        // folder as unreadable, and its row is still written.
        if (TalWalkAhead::IsResourceFailure(opened.Error))
            throw TalException("[TalVolumeScanner::ScanFolder] Can't list " + path + ": " +
                               std::strerror(opened.Error));
        // The root "" is shown as the delimiter.
        const auto shown = [&path]
        { return path.empty() ? std::string(TalPathDelimiterText) : path; };
        if (opened.Error != 0)
        {
            _m_UnreadableFolders.push_back(shown());
            std::fprintf(stderr, "Folder could not be read: %s: %s\n",
                         _m_UnreadableFolders.back().c_str(), std::strerror(opened.Error));
        }
        else if (opened.Refused != TalDirectoryTree::Refusal::None)
        {
            _m_OtherFileSystems.push_back(shown());
            std::fprintf(stderr, "Other file system not entered: %s (%s)\n",
                         _m_OtherFileSystems.back().c_str(),
                         opened.FileSystemType.empty() ? "unknown type"
                                                       : opened.FileSystemType.c_str());
        }

        TalWalkAhead::Entry entry;
        // The entry in hand is always recorded; a stop or a failure is looked at before the next.
        bool more = walk.Next(entry);
        // The folder's own entry "." comes first, with its times and attributes.
        const bool own = more && entry.File.Name == ".";
        if (!root)
        {
            const std::size_t cut = path.rfind(TalPathDelimiter);
            const FolderParams& param = _m_FolderParams;
            TalSQLiteQuery& insert = *_m_FolderInsert;
            insert.SetParamAsInteger(param.ParentId, parentId);
            insert.SetParamAsStringInPlace(param.Name, path.data() + cut + 1,
                                           path.size() - cut - 1);
            insert.SetParamAsStringInPlace(param.Path, path.data(), cut + 1);
            // Without a "." entry the folder's times and attributes are stored as zero.
            insert.SetParamAsDouble(param.CreationTime, own ? entry.CreationTime : 0);
            insert.SetParamAsDouble(param.LastAccessTime, own ? entry.LastAccessTime : 0);
            insert.SetParamAsDouble(param.LastWriteTime, own ? entry.LastWriteTime : 0);
            insert.SetParamAsInteger(param.Attributes, own ? entry.AttributesCode : 0);
            insert.SetParamAsInteger(param.FoldersCount, 0);
            insert.SetParamAsInteger(param.FilesCount, 0);
            insert.SetParamAsInteger64(param.Size, 0);
            const std::optional<std::string> comment =
                _m_Reuse != nullptr ? _m_Reuse->FolderComment(path) : std::nullopt;
            if (comment)
                insert.SetParamAsString(param.Comment, comment->data(), comment->size());
            else
                insert.SetParamAsNull(param.Comment);
            insert.ExecSQL();
            // Rewind keeps the statement prepared for the next folder. The row Id read next
            // becomes the parent of everything inside this folder.
            insert.Rewind();
            folderId = _m_Catalog->GetLastInsertedRowIdAsInteger();
        }
        // Moves past "." so that the loop sees only children.
        if (own)
            more = !_m_StopRequested && walk.Next(entry);

        // The loop stops at the end of the folder, after a failure or after a stop.
        for (; more; more = ok && !_m_StopRequested && walk.Next(entry))
        {
            if (TalWalkAhead::Enters(entry.File))
            {
                ++counters.Folders;
                Counters below;
                // A child's totals join this folder's only after its whole subtree is done. For
                // example, one subfolder holding two files leaves Folders 1 and Files 2 here.
                ok = ScanFolder(path + TalPathDelimiter + entry.File.Name, below, folderId, false);
                counters.Folders += below.Folders;
                counters.Files += below.Files;
                counters.Bytes += below.Bytes;
                PassEvents();
            }
            else
            {
                std::string& fullPath = _m_FilePath;
                // One buffer is reused for every file; ShowFileStatus reads it, including after
                // the walk.
                fullPath.assign(path).append(1, TalPathDelimiter).append(entry.File.Name);
                _m_Observer->StepProgress();
                ShowFileStatus(false);
                PassEvents();

                const std::string& name = entry.File.Name;
                // An unchanged file keeps its type and description, and what was
                // stored for it (copied below), unread.
                const std::optional<TalScanReuse::KeptFile> kept =
                    _m_Reuse != nullptr
                        ? _m_Reuse->UnchangedFile(fullPath, entry.File.Size, entry.LastWriteTime)
                        : std::nullopt;
                TalSQLiteQuery& insert = *_m_FileInsert;
                const FileParams& param = _m_FileParams;
                insert.SetParamAsInteger(param.ParentId, folderId);
                // Bound whole for every row: the names may point into the entry in hand.
                insert.SetParamAsStringInPlace(param.Name, name.data(), entry.NameLength);
                if (entry.HasExt)
                    insert.SetParamAsStringInPlace(param.Ext, name.data() + entry.NameLength + 1,
                                                   name.size() - entry.NameLength - 1);
                else
                    insert.SetParamAsNull(param.Ext);
                insert.SetParamAsDouble(param.CreationTime, entry.CreationTime);
                insert.SetParamAsDouble(param.LastAccessTime, entry.LastAccessTime);
                insert.SetParamAsDouble(param.LastWriteTime, entry.LastWriteTime);
                insert.SetParamAsInteger(param.Attributes, entry.AttributesCode);
                insert.SetParamAsInteger64(param.Size, entry.File.Size);
                // A new or changed file starts with type 0; only a kept file carries its old type.
                insert.SetParamAsInteger(param.FileType, kept ? kept->FileType : 0);
                // A kept comment is bound as text or as a blob, depending on CommentIsText.
                if (kept && kept->Comment != nullptr && kept->CommentIsText)
                    insert.SetParamAsString(param.Comment, kept->Comment->data(),
                                            kept->Comment->size());
                else if (kept && kept->Comment != nullptr)
                    insert.SetParamAsBlob(param.Comment, kept->Comment->data(),
                                          kept->Comment->size());
                else
                    insert.SetParamAsNull(param.Comment);
                insert.ExecSQL();
                insert.Rewind();
                const std::int32_t fileId = _m_Catalog->GetLastInsertedRowIdAsInteger();
                // A kept file is handed to the reuse and is not described. Otherwise a describer's
                // false return ends the walk.
                if (kept)
                    _m_Reuse->FileCopied(kept->OldId, fileId);
                else if (_m_Describer != nullptr)
                    ok = _m_Describer->DescribeFile(fullPath, entry.MatchKey, fileId);
                if (ok && _m_Checksums != nullptr)
                    ok = _m_Checksums->FileRecorded(
                        fullPath, entry.File.Size, fileId, kept ? kept->OldId : 0,
                        (entry.File.Attributes & TalFileAttributes::System) == 0);
                counters.Bytes += entry.File.Size;
                ++counters.Files;
            }
        }
        // A failed or stopped folder writes no totals, and its false return stops its parent's
        // loop too.
        if (!ok || _m_StopRequested)
            return false;

        // The root's totals become the volume's, then the catalog-wide totals are recomputed.
        if (root)
        {
            TalSQLiteQuery& work = *_m_WorkQuery;
            work.Clear();
            TalCatalogStatements::AddTo(
                work, TalCatalogStatements::UpdateVolumeTotals(_m_ImportVolumeId));
            work.Prepare();
            work.SetParamAsInteger("FoldersCount", counters.Folders);
            work.SetParamAsInteger("FilesCount", counters.Files);
            work.SetParamAsInteger64("Size", counters.Bytes);
            work.ExecSQL();
            work.Close();
            TalCatalogTotals::Recompute(_m_Catalog);
        }
        else
        {
            // Fills in the zero totals that were written with the folder's row.
            TalSQLiteQuery& totals = *_m_FolderTotals;
            totals.SetParamAsInteger("FoldersCount", counters.Folders);
            totals.SetParamAsInteger("FilesCount", counters.Files);
            totals.SetParamAsInteger64("Size", counters.Bytes);
            totals.SetParamAsInteger("Id", folderId);
            totals.ExecSQL();
            totals.Rewind();
        }
        return true;
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
        return false;
    }
}

// The file in hand goes to the status line when the last one shown is old
// enough; pendingOnly shows the last file walked if it was not shown.
namespace
{
// The import that builds its indexes on this thread, for the progress routine.
thread_local TalVolumeScanner* Indexing = nullptr;
// The last time the progress routine passed events; RunStoppable clears it, so the first call
// passes them at once.
thread_local std::chrono::steady_clock::time_point EventsPassed;
} // namespace

// SQLite calls this every 20000 virtual machine steps while Indexing is set. It passes events at
// most every 50 ms and asks for an interrupt once a stop has been requested.
int TalVolumeScanner::PassEventsWhileIndexing(void* /*connection*/)
{
    const auto now = std::chrono::steady_clock::now();
    if (now - EventsPassed >= StatusInterval)
    {
        EventsPassed = now;
        Indexing->_m_Observer->ProcessEvents();
    }
    // Non-zero interrupts the statement.
    return Indexing->_m_StopRequested ? 1 : 0;
}

bool TalVolumeScanner::IndexRows(const Counters& totals)
{
    // Said only where it takes long enough to be read.
    if (std::int64_t{totals.Folders} + totals.Files >= IndexingShownFrom)
        _m_Observer->SetStatusText("Indexing " + Counted(totals.Folders, "folder", "folders") +
                                   " and " + Counted(totals.Files, "file", "files") + "...");
    return RunStoppable([this]
                        { TalCatalogSchema::IndexVolumeRows(_m_Catalog, _m_ImportVolumeId); });
}

bool TalVolumeScanner::IndexNames()
{
    // The name index also takes its own keep-going check, besides the progress routine.
    return RunStoppable(
        [this]
        {
            TalNameIndex::Build(_m_Catalog, _m_ImportVolumeId,
                                [this]
                                {
                                    _m_Observer->ProcessEvents();
                                    return !_m_StopRequested;
                                });
        });
}

bool TalVolumeScanner::RunStoppable(const std::function<void()>& statements)
{
    // The static routine finds this import through a thread-local pointer, so it needs no context
    // argument.
    Indexing = this;
    EventsPassed = {}; // the first look passes events at once
    _m_Catalog->SetProgressRoutine(IndexingSteps, &PassEventsWhileIndexing);
    // The destructor removes the routine and clears Indexing on every exit, including when an
    // exception is rethrown.
    struct Restore
    {
        TalSQLiteDatabase* catalog;
        ~Restore()
        {
            catalog->SetProgressRoutine(0, nullptr);
            Indexing = nullptr;
        }
    } restore{_m_Catalog};
    try
    {
        // Any exception that is not a TalException passes through to Import's catch. A
        // TalException without a stop is rethrown and fails the import.
        statements();
    }
    catch (const TalException&)
    {
        // A stop interrupts the statement: the import ends as stopped, not failed.
        if (!_m_StopRequested)
            throw;
    }
    return !_m_StopRequested;
}

void TalVolumeScanner::ShowFileStatus(bool pendingOnly)
{
    if (pendingOnly)
    {
        if (_m_StatusPending)
            _m_Observer->SetStatusText(TalCompactPath(_m_FilePath, StatusPathWidth));
        _m_StatusPending = false;
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // Shows at most every 50 ms: a file at 0 ms is shown, one at 20 ms is held as pending, one at
    // 60 ms is shown. Only the last held file is flushed by pendingOnly.
    _m_StatusPending = now - _m_StatusShown < StatusInterval;
    if (_m_StatusPending)
        return;
    _m_StatusShown = now;
    _m_Observer->SetStatusText(TalCompactPath(_m_FilePath, StatusPathWidth));
}

void TalVolumeScanner::SizePageCache()
{
    TalSQLiteQuery pragma(_m_Catalog);
    // The current size is read before the change, so EndImport can restore exactly that value.
    pragma.AddSQL("PRAGMA cache_size");
    pragma.Open();
    const std::int64_t saved = pragma.GetFieldAsInteger64(std::int32_t{0});
    pragma.Clear();
    // A negative cache_size counts KiB rather than pages.
    pragma.AddSQL("PRAGMA cache_size = -" + std::to_string(ImportCacheKiB));
    pragma.ExecSQL();
    // Saved and flagged only after both statements succeed, so EndImport restores only a size that
    // was actually changed.
    _m_SavedCacheSize = saved;
    _m_CacheSized = true;
}
