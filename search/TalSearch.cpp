/*
 * Runs a search over a catalog volume by volume inside one transaction and hands each matching
 * folder, file and, optionally, archive entry to an observer as it is read. Run checks the
 * criteria, resolves the scope folder's path and name, and reads the full volume list. Then, for
 * each volume, it builds a folder statement and a file statement, lets TalNameNarrowing restrict
 * them or rule them out, and reads rows until the end or until a stop is requested. ReadShare
 * turns the rows scanned, measured against table row counts, into a progress fraction. The
 * connection's progress routine is set for the run and removed again on both normal and
 * TalException exits.
 */
#include "search/TalSearch.h"

#include "catalog/TalCatalogReads.h"
#include "catalog/TalSearchStatements.h"
#include "core/TalCatalogText.h"
#include "platform/TalPathDelimiter.h"
#include "search/TalArchiveFolders.h"
#include "search/TalNameNarrowing.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteQuery.h"
#include "storage/TalTransaction.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace
{
// The columns folder and file rows share.
void ReadCommonFields(TalSQLiteQuery& query, TalSearchResult& result)
{
    // Folder and file statements must both select these columns by these names. Only Size is read
    // as 64 bits.
    result.id = query.GetFieldAsInteger("Id");
    result.parentId = query.GetFieldAsInteger("ParentId");
    result.name = TalCatalogText::OrEmpty(query.GetFieldAsString("Name"));
    result.creationTime = query.GetFieldAsDouble("CreationTime");
    result.lastAccessTime = query.GetFieldAsDouble("LastAccessTime");
    result.lastWriteTime = query.GetFieldAsDouble("LastWriteTime");
    result.attributes = query.GetFieldAsInteger("Attributes");
    result.size = query.GetFieldAsInteger64("Size");
}

struct Volume
{
    std::int32_t id = 0;
    std::string name;
    std::string path;
};

// The rows the statements have read against all rows of the tables they
// read. A statement that reads through an index scans nothing and counts at
// its end.
class ReadShare
{
  public:
    // The observer is held by reference, so it must outlive this object. In Run both are locals of
    // the same call.
    ReadShare(TalSQLiteDatabase* catalog, TalSearchObserver& observer)
        : _m_Catalog(catalog), _m_Observer(observer)
    {
    }

    // Before the statements, in the read transaction.
    void CountTables(const std::vector<Volume>& volumes, bool folders)
    {
        // When progress is not wanted, _m_Total stays 0, and Row and StatementDone then do
        // nothing.
        if (!_m_Observer.WantsProgress())
            return;
        TalSQLiteQuery count(_m_Catalog);
        for (const Volume& volume : volumes)
        {
            const std::string id = std::to_string(volume.id);
            // Each volume has two tables. Folders<id> is counted only when folders are searched;
            // Files<id> is always counted, and an unread table is recorded as 0 rows. For example,
            // volume 3 with 1000 folders and 9000 files adds 10000 to the total.
            for (const auto& [table, read] :
                 {std::pair{"Folders" + id, folders}, std::pair{"Files" + id, true}})
            {
                std::int64_t rows = 0;
                if (read)
                {
                    // One query is reused for every count, so it is cleared before each new
                    // statement.
                    count.Clear();
                    count.AddSQL("select count(*) from " + table);
                    count.Open();
                    rows = count.GetFieldAsInteger64(0);
                }
                // The table name is the key that Row and StatementDone later use to find this
                // count.
                _m_Rows[table] = rows;
                _m_Total += rows;
            }
        }
    }

    void Row(const TalSQLiteQuery& statement, const std::string& table)
    {
        // Scanned rows are capped at the table's count. For example, with 1000 rows done, 4500 of
        // 9000 files scanned and a total of 10000, the report is 0.55.
        if (_m_Total > 0)
            Report(std::min(statement.ScannedRows(), _m_Rows[table]));
    }

    void StatementDone(const std::string& table)
    {
        if (_m_Total == 0)
            return;
        // The whole table counts as done however few rows were scanned, so a statement that read
        // through an index still moves progress forward. In the example above, finishing the files
        // table reports 1.0.
        _m_Done += _m_Rows[table];
        Report(0);
    }

  private:
    void Report(std::int64_t current)
    {
        // The fraction is clamped to 1 in case the rows read outrun the counts taken at the start.
        _m_Observer.OnProgress(
            std::min(1.0, static_cast<double>(_m_Done + current) / static_cast<double>(_m_Total)));
    }

    TalSQLiteDatabase* _m_Catalog;
    TalSearchObserver& _m_Observer;
    // Row counts keyed by table name, for example "Files3".
    std::map<std::string, std::int64_t> _m_Rows;
    std::int64_t _m_Total = 0;
    std::int64_t _m_Done = 0;
};
} // namespace

// A null progress routine means the connection's routine is never touched.
TalSearch::TalSearch(TalSQLiteDatabase* catalog, TalSQLiteDatabase::ProgressRoutine progress)
    : _m_Catalog(catalog), _m_Progress(progress)
{
}

TalSearch::Counts TalSearch::Run(const TalSearchCriteria& criteria, TalSearchObserver& observer)
{
    // A non-empty text is the reason the criteria are refused, and it becomes the exception
    // message.
    const std::string refusal = TalSearchStatements::Validate(criteria);
    if (!refusal.empty())
        throw TalException(refusal);

    TalSQLiteQuery volumeQuery(_m_Catalog);
    // itemQuery is reused for the scope folder, then for each folder and file statement, and is
    // cleared between them.
    TalSQLiteQuery itemQuery(_m_Catalog);

    std::string folderPath;
    std::string folderName;
    // A folder search needs the folder's stored path and name to build its statements.
    if (criteria.scope == TalSearchCriteria::FolderScope)
    {
        TalCatalogStatements::AddTo(
            itemQuery, TalCatalogReads::Folder(criteria.scopeVolumeId, criteria.scopeId));
        itemQuery.Open();
        // Without its row the folder pattern would be empty and match the whole volume.
        if (itemQuery.Eof())
            throw TalException("The folder to search in is not in the catalog!");
        folderPath = TalCatalogText::OrEmpty(itemQuery.GetFieldAsString("Path"));
        folderName = TalCatalogText::OrEmpty(itemQuery.GetFieldAsString("Name"));
        // Cleared so the statement is not left open while the volumes are read.
        itemQuery.Clear();
    }

    // The volumes are read first so that no statement is open on the
    // connection while the per-volume statements run.
    std::vector<Volume> volumes;
    // A catalog-wide search reads every volume. Any other scope reads only the volume named by
    // scopeVolumeId.
    TalCatalogStatements::AddTo(volumeQuery, criteria.scope == TalSearchCriteria::CatalogScope
                                                 ? TalCatalogStatements::SelectVolumes()
                                                 : TalCatalogReads::Volume(criteria.scopeVolumeId));
    volumeQuery.Open();
    while (!volumeQuery.Eof())
    {
        volumes.push_back({volumeQuery.GetFieldAsInteger("Id"),
                           TalCatalogText::OrEmpty(volumeQuery.GetFieldAsString("Name")),
                           TalCatalogText::OrEmpty(volumeQuery.GetFieldAsString("Path"))});
        volumeQuery.Next();
    }
    volumeQuery.Clear();

    Counts counts;
    // The routine is set for the duration of the search and is removed again at both exits below.
    if (_m_Progress != nullptr)
        _m_Catalog->SetProgressRoutine(50, _m_Progress);
    try
    {
        TalTransaction transaction(_m_Catalog);
        ReadShare share(_m_Catalog, observer);
        // Folder tables are counted only when folders will be searched (that is, when onlyFiles is
        // off).
        share.CountTables(volumes, !criteria.onlyFiles);
        TalNameNarrowing narrowing(_m_Catalog, _m_UseNameIndex);
        // The three patterns depend only on the criteria's name, so they are built once and reused
        // for every volume.
        const std::string folderPattern = TalSearchStatements::FolderPattern(criteria.name);
        const std::string namePattern = TalSearchStatements::NamePattern(criteria.name);
        const std::string extPattern = TalSearchStatements::ExtPattern(criteria.name);
        for (const Volume& volume : volumes)
        {
            // These names must match the keys that ReadShare::CountTables stored.
            const std::string foldersTable = "Folders" + std::to_string(volume.id);
            const std::string filesTable = "Files" + std::to_string(volume.id);
            // A stop is checked before each volume, again between its folders and its files, and
            // after each row.
            if (observer.StopRequested())
                break;
            if (!criteria.onlyFiles)
            {
                TalSearchStatement folders =
                    TalSearchStatements::Folders(criteria, volume.id, folderPath, folderName);
                // When the name index shows that no folder can match, the lines are cleared and
                // the statement is never opened. itemQuery was already cleared before this point.
                if (narrowing.Narrow(folders, volume.id, TalNameIndex::FolderNames, folderPattern,
                                     TalNameIndex::FolderNames, {},
                                     "Id") == TalNameNarrowing::Outcome::NoRows)
                    folders.lines.clear();
                if (!folders.lines.empty())
                {
                    folders.ApplyTo(itemQuery);
                    itemQuery.Open();
                }
                // Each row is handed over first and only then counted toward progress, so the
                // observer sees the result before the progress update.
                while (!itemQuery.Eof() && !observer.StopRequested())
                {
                    TalSearchResult result;
                    result.kind = TalSearchResult::FolderKind;
                    result.volumeId = volume.id;
                    ReadCommonFields(itemQuery, result);
                    result.path = TalCatalogText::OrEmpty(itemQuery.GetFieldAsString("Path"));
                    // A folder shows its own stored Path in the Path column.
                    result.shownPath = result.path;
                    result.volumeName = volume.name;
                    result.foldersCount = itemQuery.GetFieldAsInteger("FoldersCount");
                    result.filesCount = itemQuery.GetFieldAsInteger("FilesCount");
                    ++counts.folders;
                    // The result is moved into the observer and must not be used after this call.
                    observer.TakeResult(std::move(result));
                    share.Row(itemQuery, foldersTable);
                    itemQuery.Next();
                }
                itemQuery.Clear();
                // Called even when the statement was skipped, so that the table still counts as
                // done.
                share.StatementDone(foldersTable);
            }
            if (observer.StopRequested())
                break;
            TalSearchStatement files =
                TalSearchStatements::Files(criteria, volume.id, folderPath, folderName);
            // File names are narrowed by both the name pattern and the extension pattern. The Id
            // column is qualified with the files table's name.
            if (narrowing.Narrow(files, volume.id, TalNameIndex::FileNames, namePattern,
                                 TalNameIndex::FileExts, extPattern,
                                 TalCatalogStatements::FilesTable(volume.id) + ".Id") ==
                TalNameNarrowing::Outcome::NoRows)
                files.lines.clear();
            if (!files.lines.empty())
            {
                files.ApplyTo(itemQuery);
                itemQuery.Open();
            }
            while (!itemQuery.Eof() && !observer.StopRequested())
            {
                TalSearchResult result;
                result.kind = TalSearchResult::FileKind;
                result.volumeId = volume.id;
                ReadCommonFields(itemQuery, result);
                result.ext = TalCatalogText::OrEmpty(itemQuery.GetFieldAsString("Ext"));
                result.shownPath =
                    TalCatalogText::OrEmpty(itemQuery.GetFieldAsString("ParentPath")) +
                    TalCatalogText::OrEmpty(itemQuery.GetFieldAsString("ParentName")) +
                    TalPathDelimiterText;
                // A file at the top of the volume has an empty ParentPath and ParentName, so the
                // text built above is the delimiter alone. That case is replaced by the volume's
                // own path.
                if (result.shownPath == TalPathDelimiterText)
                    result.shownPath = volume.path; // a file at the top of the volume
                result.volumeName = volume.name;
                ++counts.files;
                observer.TakeResult(std::move(result));
                share.Row(itemQuery, filesTable);
                itemQuery.Next();
            }
            itemQuery.Clear();
            share.StatementDone(filesTable);
            // Archive entries of a volume are searched after its files, and only when enabled and
            // no stop is pending.
            if (_m_Archives && !observer.StopRequested())
                SearchArchives(criteria, volume.id, volume.name, volume.path, folderPath,
                               folderName, narrowing, observer, counts);
        }
        // The stop state is recorded before the commit, so a stopped search still commits and
        // returns what it found.
        counts.stopped = observer.StopRequested();
        transaction.Commit();
    }
    catch (const TalException&)
    {
        // The query is cleared and the routine removed before the exception is passed on
        // unchanged.
        itemQuery.Clear();
        if (_m_Progress != nullptr)
            _m_Catalog->SetProgressRoutine(0, nullptr);
        throw;
    }
    if (_m_Progress != nullptr)
        _m_Catalog->SetProgressRoutine(0, nullptr);
    return counts;
}

void TalSearch::SearchArchives(const TalSearchCriteria& criteria, std::int32_t volumeId,
                               const std::string& volumeName, const std::string& volumePath,
                               const std::string& folderPath, const std::string& folderName,
                               TalNameNarrowing& narrowing, TalSearchObserver& observer,
                               Counts& counts)
{
    TalSearchStatement entries =
        TalSearchStatements::ArchiveEntries(criteria, volumeId, folderPath, folderName);
    // Folder entries are matched by their whole name, file entries by its two parts:
    // only pieces both sides hold can narrow.
    const std::string a = TalCatalogStatements::ArchivesTable(volumeId) + ".ArchiveId";
    // The final argument is true in both calls. With onlyFiles, the extension pattern also
    // narrows. Otherwise the extension side gets an empty pattern, because folder entries are
    // matched on their whole name.
    const TalNameNarrowing::Outcome outcome =
        criteria.onlyFiles
            ? narrowing.Narrow(entries, volumeId, TalNameIndex::ArchiveNames,
                               TalSearchStatements::NamePattern(criteria.name),
                               TalNameIndex::ArchiveExts,
                               TalSearchStatements::ExtPattern(criteria.name), a, true)
            : narrowing.Narrow(entries, volumeId, TalNameIndex::ArchiveNames,
                               TalSearchStatements::NamePattern(criteria.name),
                               TalNameIndex::ArchiveExts, {}, a, true);
    // Nothing can match in this volume's archives, so the statement is not opened.
    if (outcome == TalNameNarrowing::Outcome::NoRows)
        return;
    TalSQLiteQuery query(_m_Catalog);
    entries.ApplyTo(query);
    query.Open();
    // Supplies the folder path inside an archive for file entries, which do not carry it in the
    // row.
    TalArchiveFolders folders(_m_Catalog, volumeId);
    for (; !query.Eof() && !observer.StopRequested(); query.Next())
    {
        TalSearchResult result;
        result.kind = TalSearchResult::ArchiveEntryKind;
        result.volumeId = volumeId;
        result.volumeName = volumeName;
        result.id = query.GetFieldAsInteger("Id");
        result.parentId = query.GetFieldAsInteger("ParentId");
        result.archiveId = query.GetFieldAsInteger("ArchiveId");
        // A Type of 0 marks a folder entry.
        result.entryFolder = query.GetFieldAsInteger("Type") == 0;
        result.name = TalCatalogText::OrEmpty(query.GetFieldAsString("Name"));
        result.ext = TalCatalogText::OrEmpty(query.GetFieldAsString("Ext"));
        // An entry has only one time, FileTime, and it is kept as lastWriteTime. Its creation and
        // access times stay 0.
        result.lastWriteTime = query.GetFieldAsDouble("FileTime");
        result.attributes = query.GetFieldAsInteger("Attributes");
        result.size = query.GetFieldAsInteger64("Size");
        std::string archiveFolder = TalCatalogText::OrEmpty(query.GetFieldAsString("ParentPath")) +
                                    TalCatalogText::OrEmpty(query.GetFieldAsString("ParentName")) +
                                    TalPathDelimiterText;
        // An archive at the top of the volume (ArchiveParentId 0) takes the volume's path as its
        // folder.
        if (query.GetFieldAsInteger("ArchiveParentId") == 0)
            archiveFolder = volumePath;
        const std::string archiveExt =
            TalCatalogText::OrEmpty(query.GetFieldAsString("ArchiveExt"));
        // For example, folder "Docs/", name "pack" and extension "zip" give "Docs/pack.zip". An
        // empty extension adds no dot.
        result.archivePath = archiveFolder +
                             TalCatalogText::OrEmpty(query.GetFieldAsString("ArchiveName")) +
                             (archiveExt.empty() ? "" : "." + archiveExt);
        // A folder entry uses its stored Path, while a file entry looks up its parent folder's
        // path inside the archive.
        result.entryPath = result.entryFolder
                               ? TalCatalogText::OrEmpty(query.GetFieldAsString("Path"))
                               : folders.PathOf(result.archiveId, result.parentId);
        // The Path column shows the archive file, the delimiter and then the entry's folder.
        result.shownPath = result.archivePath + TalPathDelimiterText + result.entryPath;
        // Entries are counted as folders or as files according to their type.
        ++(result.entryFolder ? counts.folders : counts.files);
        observer.OnResult(result);
    }
}

// For example, (0, 0) gives "", (0, 1) gives "1 file loaded...", and (2, 1) gives "2 folders and 1
// file match search criteria...".
std::string TalSearch::CountsText(int folders, int files)
{
    // Built first because both the files-only case and the combined case end with it.
    const std::string filesText = files == 1
                                      ? std::string("1 file match search criteria...")
                                      : std::to_string(files) + " files match search criteria...";
    if (folders == 0 && files == 0)
        return {};
    if (files == 0)
        return folders == 1 ? "1 folder loaded..."
                            : std::to_string(folders) + " folders match search criteria...";
    if (folders == 0)
        return files == 1 ? "1 file loaded..." : filesText;
    return (folders == 1 ? std::string("1 folder and ")
                         : std::to_string(folders) + " folders and ") +
           filesText;
}

// Walks ParentId links upward and then reverses the list, so the top folder comes first. For
// example, parentId 7 with parent 4, whose ParentId is 0, gives [4, 7]. A parentId of 0 or less
// gives an empty vector, not nullopt.
std::optional<std::vector<std::int32_t>>
TalSearch::FolderChain(TalSQLiteDatabase* catalog, std::int32_t volumeId, std::int32_t parentId)
{
    std::vector<std::int32_t> chain;
    std::set<std::int32_t> seen;
    TalSQLiteQuery query(catalog);
    for (std::int32_t id = parentId; id > 0;)
    {
        // A damaged catalog could make a folder its own ancestor; no depth
        // limit is needed beyond that, however deep the tree really is.
        if (!seen.insert(id).second)
            return std::nullopt;
        // One query is reused at every level, so it is cleared before each read.
        query.Clear();
        TalCatalogStatements::AddTo(query, TalCatalogReads::Folder(volumeId, id));
        query.Open();
        // A record number below 1 means no row was read, so the folder at this level is missing.
        if (query.GetRecNo() < 1)
            return std::nullopt;
        chain.push_back(id);
        id = query.GetFieldAsInteger("ParentId");
    }
    return std::vector<std::int32_t>(chain.rbegin(), chain.rend());
}
