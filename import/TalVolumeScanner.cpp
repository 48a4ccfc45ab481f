#include "import/TalVolumeScanner.h"

#include "app/core/AttributeCode.h"
#include "app/core/DateTimeValue.h"
#include "app/core/DriveType.h"
#include "app/core/TalCatalogText.h"
#include "catalog/TalCatalogFileName.h"
#include "catalog/TalCatalogReads.h"
#include "catalog/TalCatalogSchema.h"
#include "catalog/TalCatalogStatements.h"
#include "catalog/TalCatalogTotals.h"
#include "import/TalExtensionLists.h"
#include "import/TalFileDescriber.h"
#include "import/TalScanChecksums.h"
#include "import/TalScanObserver.h"
#include "import/TalScanReuse.h"
#include "platform/TalCompactPath.h"
#include "platform/TalDirectoryLister.h"
#include "platform/TalMessageSink.h"
#include "platform/TalPathDelimiter.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"
#include "storage/TalTransaction.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>

namespace
{
// The width of the status line that shows the file being recorded, counting
// a terminating zero as the system routine did.
constexpr std::size_t StatusPathWidth = 50;

TalScanObserver& Quiet()
{
    static TalScanObserver observer;
    return observer;
}

// A file system without a listable root ("" for "/") is listed by its root.
std::string ListingPath(const std::string& path)
{
    return path.empty() ? std::string(TalPathDelimiterText) : path;
}

// Running out of handles or memory is no unreadable folder: recording the
// folder as empty would lose its content without a word.
bool IsResourceFailure(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOMEM;
}

double LocalDateTime(const TalDirectoryEntry::Time& time)
{
    return time.Known ? FileTimeToLocalDateTime(time.Seconds, time.Nanoseconds) : 0;
}

void Prepare(std::unique_ptr<TalSQLiteQuery>& query, TalSQLiteDatabase* database,
             const TalCatalogStatements::Lines& lines)
{
    query.reset();
    query = std::make_unique<TalSQLiteQuery>(database);
    TalCatalogStatements::AddTo(*query, lines);
    query->Prepare();
}
} // namespace

TalVolumeScanner::TalVolumeScanner(TalSQLiteDatabase* catalog, TalScanObserver* observer,
                                   TalFileDescriber* describer)
    : _m_Catalog(catalog), _m_Observer(observer != nullptr ? observer : &Quiet()),
      _m_Describer(describer)
{
}

TalVolumeScanner::~TalVolumeScanner()
{
    EndImport();
}

void TalVolumeScanner::EndImport()
{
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
    _m_StopRequested = false;
    _m_Observer->SetProgressPosition(0);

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
    std::string root = request.Folder;
    while (!root.empty() && root.back() == TalPathDelimiter)
        root.pop_back();

    Counters totals;
    bool ok = false;
    try
    {
        std::int32_t files = 0;
        std::int32_t folders = 0;
        CountEntries(root, files, folders);
        _m_Observer->SetProgressMaximum(files + folders);
        ok = ScanFolder(root, totals, 0, true);
        if (ok && _m_Describer != nullptr)
            ok = _m_Describer->FinishWalk() && !_m_StopRequested;
        if (ok && _m_Checksums != nullptr)
            ok = _m_Checksums->FinishWalk() && !_m_StopRequested;
        if (ok && _m_Reuse != nullptr)
            _m_Reuse->FinishVolume();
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
            transaction->Commit();
        }
        catch (const TalException& error)
        {
            TalMessageSink::ShowError(error.GetMessage());
            ok = false;
        }
    }
    if (ok)
    {
        result.outcome = Outcome::Created;
        result.VolumeId = _m_ImportVolumeId;
        result.FoldersCount = totals.Folders;
        result.FilesCount = totals.Files;
        result.Size = totals.Bytes;
    }
    else
    {
        transaction.reset();
        result.outcome = Outcome::NotCreated;
    }
    EndImport();
    _m_Observer->ImportFinished();
    if (_m_Reuse == nullptr)
        TalMessageSink::ShowInfo(ok ? "Volume created!" : "Volume not created!");
    return result;
}

void TalVolumeScanner::BeginVolume(const Request& request, const std::string& name)
{
    std::string path = request.Folder;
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
        _m_ImportVolumeId = _m_Catalog->GetLastInsertedRowIdAsInteger();
    }

    TalCatalogSchema::CreateVolumeTables(_m_Catalog, _m_ImportVolumeId);

    Prepare(_m_FolderInsert, _m_Catalog, TalCatalogStatements::InsertFolder(_m_ImportVolumeId));
    Prepare(_m_FileInsert, _m_Catalog, TalCatalogStatements::InsertFile(_m_ImportVolumeId));
    Prepare(_m_FileDataInsert, _m_Catalog,
            TalCatalogStatements::InsertThumbnail(_m_ImportVolumeId));
    Prepare(_m_ArchiveInsert, _m_Catalog,
            TalCatalogStatements::InsertArchiveEntry(_m_ImportVolumeId));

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
        _m_DescriberActive = true;
        _m_Describer->BeginImport(context);
    }
    if (_m_Checksums != nullptr)
    {
        _m_ChecksumsActive = true;
        _m_Checksums->BeginVolume({_m_Catalog, _m_ImportVolumeId,
                                   [this]
                                   {
                                       _m_Observer->ProcessEvents();
                                       return !_m_StopRequested;
                                   },
                                   [this](const std::string& text)
                                   { _m_Observer->SetStatusText(text); }});
    }
}

void TalVolumeScanner::CountEntries(const std::string& path, std::int32_t& files,
                                    std::int32_t& folders)
{
    ++folders;
    TalDirectoryLister lister;
    lister.Open(ListingPath(path), TalDirectoryLister::Detail::KindOnly);
    TalDirectoryEntry entry;
    // The entry in hand is always counted; a stop is looked at before the next.
    bool more = lister.Next(entry);
    for (; more; more = !_m_StopRequested && lister.Next(entry))
    {
        if (entry.IsFolder())
        {
            if (entry.Name != ".")
                CountEntries(path + TalPathDelimiter + entry.Name, files, folders);
        }
        else
            ++files;
        if (files % 100 == 0)
        {
            _m_Observer->SetStatusText("Found " + std::to_string(folders) + " folders and " +
                                       std::to_string(files) + " files...");
            _m_Observer->ProcessEvents();
        }
    }
}

bool TalVolumeScanner::ScanFolder(const std::string& path, Counters& counters,
                                  std::int32_t parentId, bool root)
{
    std::int32_t folderId = 0;
    TalDirectoryLister lister;
    bool ok = true;
    try
    {
        if (!root)
        {
            _m_Observer->StepProgress();
            const std::size_t cut = path.rfind(TalPathDelimiter);
            TalSQLiteQuery& insert = *_m_FolderInsert;
            insert.SetParamAsInteger("ParentId", parentId);
            insert.SetParamAsString("Name", path.substr(cut + 1));
            insert.SetParamAsString("Path", path.substr(0, cut + 1));
            insert.SetParamAsDouble("CreationTime", 0);
            insert.SetParamAsDouble("LastAccessTime", 0);
            insert.SetParamAsDouble("LastWriteTime", 0);
            insert.SetParamAsInteger("Attributes", 0);
            insert.SetParamAsInteger("FoldersCount", 0);
            insert.SetParamAsInteger("FilesCount", 0);
            insert.SetParamAsInteger64("Size", 0);
            const std::optional<std::string> comment =
                _m_Reuse != nullptr ? _m_Reuse->FolderComment(path) : std::nullopt;
            if (comment)
                insert.SetParamAsString("Comment", *comment);
            else
                insert.SetParamAsNull("Comment");
            insert.ExecSQL();
            insert.Reset();
            folderId = _m_Catalog->GetLastInsertedRowIdAsInteger();
        }

        if (!lister.Open(ListingPath(path)) && IsResourceFailure(lister.LastError()))
            throw TalException("[TalVolumeScanner::ScanFolder] Can't list " + path + ": " +
                               std::strerror(lister.LastError()));

        TalDirectoryEntry entry;
        // The entry in hand is always recorded; a stop or a failure is looked at before the next.
        bool more = lister.Next(entry);
        for (; more; more = ok && !_m_StopRequested && lister.Next(entry))
        {
            if (entry.Name == ".")
            {
                if (root)
                    continue;
                TalSQLiteQuery& work = *_m_WorkQuery;
                work.Clear();
                TalCatalogStatements::AddTo(
                    work, TalCatalogStatements::UpdateFolderTimes(_m_ImportVolumeId, folderId));
                work.Prepare();
                work.SetParamAsDouble("CreationTime", LocalDateTime(entry.CreationTime));
                work.SetParamAsDouble("LastAccessTime", LocalDateTime(entry.LastAccessTime));
                work.SetParamAsDouble("LastWriteTime", LocalDateTime(entry.LastWriteTime));
                work.SetParamAsInteger("Attributes", AttributesToCode(entry.Attributes));
                work.ExecSQL();
                work.Close();
            }
            else if (entry.IsFolder())
            {
                ++counters.Folders;
                Counters below;
                ok = ScanFolder(path + TalPathDelimiter + entry.Name, below, folderId, false);
                counters.Folders += below.Folders;
                counters.Files += below.Files;
                counters.Bytes += below.Bytes;
                _m_Observer->ProcessEvents();
            }
            else
            {
                const std::string fullPath = path + TalPathDelimiter + entry.Name;
                _m_Observer->StepProgress();
                _m_Observer->SetStatusText(TalCompactPath(fullPath, StatusPathWidth));
                _m_Observer->ProcessEvents();

                const TalCatalogFileName split = TalCatalogFileName::Split(entry.Name);
                const double lastWrite = LocalDateTime(entry.LastWriteTime);
                const std::optional<std::int32_t> oldId =
                    _m_Reuse != nullptr ? _m_Reuse->UnchangedFile(fullPath, entry.Size, lastWrite)
                                        : std::nullopt;
                TalSQLiteQuery& insert = oldId ? _m_Reuse->FileCopy() : *_m_FileInsert;
                insert.SetParamAsInteger("ParentId", folderId);
                insert.SetParamAsString("Name", split.Name);
                if (split.Ext)
                    insert.SetParamAsString("Ext", *split.Ext);
                else
                    insert.SetParamAsNull("Ext");
                insert.SetParamAsDouble("CreationTime", LocalDateTime(entry.CreationTime));
                insert.SetParamAsDouble("LastAccessTime", LocalDateTime(entry.LastAccessTime));
                insert.SetParamAsDouble("LastWriteTime", lastWrite);
                insert.SetParamAsInteger("Attributes", AttributesToCode(entry.Attributes));
                insert.SetParamAsInteger64("Size", entry.Size);
                if (oldId)
                    insert.SetParamAsInteger("OldId", *oldId);
                else
                {
                    insert.SetParamAsInteger("FileType", 0);
                    insert.SetParamAsNull("Comment");
                }
                insert.ExecSQL();
                insert.Reset();
                const std::int32_t fileId = _m_Catalog->GetLastInsertedRowIdAsInteger();
                // An unchanged file keeps what was stored for it, unread.
                if (oldId)
                    _m_Reuse->FileCopied(*oldId, fileId);
                else if (_m_Describer != nullptr)
                    ok = _m_Describer->DescribeFile(
                        fullPath, TalExtensionLists::MatchKey(entry.Name), fileId);
                if (ok && _m_Checksums != nullptr)
                    ok = _m_Checksums->FileRecorded(
                        fullPath, entry.Size, fileId, oldId.value_or(0),
                        (entry.Attributes & TalFileAttributes::System) == 0);
                counters.Bytes += entry.Size;
                ++counters.Files;
            }
        }
        lister.Close();
        if (!ok || _m_StopRequested)
            return false;

        TalSQLiteQuery& work = *_m_WorkQuery;
        work.Clear();
        TalCatalogStatements::AddTo(
            work, root ? TalCatalogStatements::UpdateVolumeTotals(_m_ImportVolumeId)
                       : TalCatalogStatements::UpdateFolderTotals(_m_ImportVolumeId, folderId));
        work.Prepare();
        work.SetParamAsInteger("FoldersCount", counters.Folders);
        work.SetParamAsInteger("FilesCount", counters.Files);
        work.SetParamAsInteger64("Size", counters.Bytes);
        work.ExecSQL();
        work.Close();

        if (root)
            TalCatalogTotals::Recompute(_m_Catalog);
        return true;
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
        return false;
    }
}
