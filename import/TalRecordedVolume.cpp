/*
 * Lets a walk rewrite a volume already in the catalog: its old tables are set aside, their folders
 * and files are loaded into memory, and the walk asks file by file whether an old row can be
 * reused. BeginVolume enlarges the connection's page cache if needed, sets the old tables aside,
 * loads them and rewrites the Volumes row. During the walk, UnchangedFile matches each path
 * against the loaded files by folder run and name, and FileCopied copies a kept row's thumbnail
 * and archive entries to its new id. FinishVolume drops the set-aside tables with secure delete
 * turned off, and EndVolume puts back the connection's cache size if it was changed.
 */
#include "import/TalRecordedVolume.h"

#include "catalog/TalVolumeUpdateStatements.h"
#include "import/TalVolumeChecksums.h"
#include "platform/TalPathDelimiter.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"

#include <algorithm>
#include <cstdlib>
#include <sqlite3.h>

namespace
{
using Statements = TalVolumeUpdateStatements;

// Prepares and runs the lines once, then discards the query; used where no result is read.
void Run(TalSQLiteDatabase* catalog, const TalCatalogStatements::Lines& lines)
{
    TalSQLiteQuery query(catalog);
    TalCatalogStatements::AddTo(query, lines);
    query.Prepare();
    query.ExecSQL();
}

// Hands the prepared query to the caller, who binds, opens or runs it and decides how long it
// lives.
std::unique_ptr<TalSQLiteQuery> Prepared(TalSQLiteDatabase* catalog,
                                         const TalCatalogStatements::Lines& lines)
{
    auto query = std::make_unique<TalSQLiteQuery>(catalog);
    TalCatalogStatements::AddTo(*query, lines);
    query->Prepare();
    return query;
}

// NULL and empty text are told apart: an Ext of "" is a name that ended in a dot.
std::optional<std::string> Text(TalSQLiteQuery& query, const char* column)
{
    const std::int32_t index = query.FieldIndex(column);
    // The type is checked before reading, because the string accessor alone cannot tell NULL from
    // empty text.
    if (query.GetFieldType(index) == SQLITE_NULL)
        return std::nullopt;
    const char* text = query.GetFieldAsString(index);
    return std::string(text != nullptr ? text : "");
}
} // namespace

TalRecordedVolume::TalRecordedVolume(std::int32_t volumeId) : _m_VolumeId(volumeId) {}

TalRecordedVolume::~TalRecordedVolume() = default;

// Strips _m_Root when fullPath begins with it, byte for byte; any other path comes back whole.
// With root "/mnt/a/", "/mnt/a/x/y.jpg" gives "x/y.jpg". The view points into fullPath and lives
// no longer than it.
std::string_view TalRecordedVolume::Below(std::string_view fullPath) const
{
    return fullPath.substr(0, _m_Root.size()) == _m_Root ? fullPath.substr(_m_Root.size())
                                                         : fullPath;
}

// The view points into _m_Names. Load calls this only after every name has been appended, so
// growth of the string cannot move it underneath a comparison.
std::string_view TalRecordedVolume::NameOf(const OldFile& file) const
{
    return std::string_view(_m_Names).substr(file.NameStart, file.NameSize);
}

// Stores the seconds since the previous phase ended and makes now the start of the next, so
// consecutive phases leave no gaps between them.
void TalRecordedVolume::EndPhase(const char* name)
{
    const auto now = std::chrono::steady_clock::now();
    _m_Phases.emplace_back(name, std::chrono::duration<double>(now - _m_PhaseStart).count());
    _m_PhaseStart = now;
}

void TalRecordedVolume::BeginVolume(TalSQLiteDatabase* catalog, const std::string& path,
                                    std::int32_t type, std::uint32_t serial)
{
    _m_Catalog = catalog;
    _m_Root = path;
    _m_Added = _m_Changed = _m_Unchanged = 0;
    _m_Phases.clear();
    _m_PhaseStart = std::chrono::steady_clock::now();
    // Per-file timing is on only when an environment variable is set; UnchangedFile then stamps
    // each call so FinishVolume can split the walk from the describing.
    _m_TimeFiles = std::getenv("QUARNEL_UPDATE_TIMES") != nullptr;

    {
        // The connection's current cache_size. As in SQLite, a negative value counts kibibytes and
        // a positive one counts pages.
        auto cache = Prepared(catalog, Statements::CacheSize());
        cache->Open();
        const std::int64_t size = cache->GetFieldAsInteger64(0);
        cache.reset();
        // Only ever larger: a connection given a bigger cache, or one counted
        // in pages (set on purpose), keeps its own.
        if (size < 0 && -size < Statements::UpdateCacheKibibytes)
        {
            Run(catalog, Statements::SetCacheSize(Statements::UpdateCacheKibibytes));
            // Only a value that was changed is remembered: EndVolume restores it only while
            // _m_CacheSize holds one. For example, -2000 below UpdateCacheKibibytes is replaced
            // and kept here.
            _m_CacheSize = size;
        }
    }
    // Setting aside has to come before Load, which reads only the set-aside tables.
    for (const auto& lines : Statements::SetAside(_m_VolumeId))
        Run(catalog, lines);
    Run(catalog, Statements::IndexSetAsideArchives(_m_VolumeId));
    TalVolumeChecksums::SetAside(catalog, _m_VolumeId);
    EndPhase("set aside");
    Load();
    EndPhase("load");

    // The Volumes row is rewritten after the old state is loaded. The serial is bound through a
    // signed 32-bit cast.
    TalSQLiteQuery update(catalog);
    TalCatalogStatements::AddTo(update, Statements::UpdateVolume(_m_VolumeId));
    update.Prepare();
    update.SetParamAsInteger("Type", type);
    update.SetParamAsInteger("Serial", static_cast<std::int32_t>(serial));
    update.SetParamAsString("Path", path);
    update.ExecSQL();
}

void TalRecordedVolume::Load()
{
    // Everything is cleared so each BeginVolume starts fresh. _m_LastKnown is reset so FilesIn
    // cannot return pointers into the previous _m_Files.
    _m_Folders.clear();
    _m_Files.clear();
    _m_Names.clear();
    _m_Comments.clear();
    _m_Runs.clear();
    _m_LastKnown = false;
    _m_WithThumbnail.clear();
    _m_WithEntries.clear();

    // Parents come before their children, so a folder's path is known when met.
    // Two rows of one path (not made by a walk) share the first one's files.
    std::unordered_map<std::int32_t, std::pair<std::string, std::int32_t>> folderPaths;
    {
        auto folders = Prepared(_m_Catalog, Statements::SetAsideFolders(_m_VolumeId));
        folders->Open();
        for (folders->First(); !folders->Eof(); folders->Next())
        {
            const std::int32_t id = folders->GetFieldAsInteger("Id");
            const std::int32_t parent = folders->GetFieldAsInteger("ParentId");
            const std::string name = Text(*folders, "Name").value_or("");
            // A folder whose parent is 0 has its bare name as its path. For example, row 5 "a"
            // under 0 gives "a", and row 9 "b" under 5 gives "a", the delimiter, then "b". An
            // unknown parent gives an empty prefix.
            std::string path = name;
            if (parent != 0)
            {
                const auto found = folderPaths.find(parent);
                path = (found != folderPaths.end() ? found->second.first : std::string()) +
                       TalPathDelimiter + name;
            }
            // try_emplace keeps the first row's Id for a repeated path, while Comment is
            // overwritten by each row, so the last such row's comment stays.
            auto [folder, added] = _m_Folders.try_emplace(path);
            if (added)
                folder->second.Id = id;
            folder->second.Comment = Text(*folders, "Comment");
            // Maps this row's id to its path and to the surviving folder id, so files under a
            // duplicate row attach to the first row.
            folderPaths[id] = {std::move(path), folder->second.Id};
        }
    }
    {
        auto files = Prepared(_m_Catalog, Statements::SetAsideFiles(_m_VolumeId));
        files->Open();
        // Column indices are looked up once, outside the row loop.
        const std::int32_t idColumn = files->FieldIndex("Id");
        const std::int32_t parentColumn = files->FieldIndex("ParentId");
        const std::int32_t nameColumn = files->FieldIndex("Name");
        const std::int32_t extColumn = files->FieldIndex("Ext");
        const std::int32_t timeColumn = files->FieldIndex("LastWriteTime");
        const std::int32_t sizeColumn = files->FieldIndex("Size");
        const std::int32_t typeColumn = files->FieldIndex("FileType");
        const std::int32_t commentColumn = files->FieldIndex("Comment");
        for (files->First(); !files->Eof(); files->Next())
        {
            OldFile file;
            const std::int32_t parent = files->GetFieldAsInteger(parentColumn);
            if (parent != 0)
            {
                const auto found = folderPaths.find(parent);
                if (found == folderPaths.end())
                    continue; // an orphan row cannot be matched
                file.FolderId = found->second.second;
            }
            // Name and extension are stored as one name in the shared string. Name "photo" with
            // Ext "jpg" appends "photo.jpg" and gives NameSize 9; a NULL Ext appends nothing after
            // "photo".
            file.NameStart = static_cast<std::uint32_t>(_m_Names.size());
            const char* name = files->GetFieldAsString(nameColumn);
            _m_Names += name != nullptr ? name : "";
            // NULL and empty text are told apart: an Ext of "" is a name that ended in a dot.
            if (files->GetFieldType(extColumn) != SQLITE_NULL)
            {
                const char* ext = files->GetFieldAsString(extColumn);
                _m_Names += '.';
                _m_Names += ext != nullptr ? ext : "";
            }
            file.NameSize = static_cast<std::uint32_t>(_m_Names.size()) - file.NameStart;
            file.Id = files->GetFieldAsInteger(idColumn);
            file.Size = files->GetFieldAsInteger64(sizeColumn);
            file.LastWriteTime = files->GetFieldAsDouble(timeColumn);
            file.FileType = files->GetFieldAsInteger(typeColumn);
            const std::int32_t commentType = files->GetFieldType(commentColumn);
            if (commentType != SQLITE_NULL)
            {
                // Descriptions are compressed bytes: read whole, zeros included.
                const auto* bytes = static_cast<const char*>(files->GetFieldAsBlob(commentColumn));
                const auto size = static_cast<std::size_t>(files->GetFieldSize(commentColumn));
                // Comment indexes _m_Comments. CommentIsText records whether the column held text
                // or a blob, so the kept row can be written back with the same type.
                file.Comment = static_cast<std::int32_t>(_m_Comments.size());
                file.CommentIsText = commentType == SQLITE_TEXT;
                _m_Comments.emplace_back(bytes != nullptr ? std::string(bytes, size)
                                                          : std::string());
            }
            _m_Files.push_back(file);
        }
    }
    // Stable: of two rows with one path, the first is the one matched, the other dropped.
    std::stable_sort(_m_Files.begin(), _m_Files.end(),
                     [this](const OldFile& a, const OldFile& b)
                     {
                         if (a.FolderId != b.FolderId)
                             return a.FolderId < b.FolderId;
                         return NameOf(a) < NameOf(b);
                     });
    // Removes the later of two files with the same folder and name. Because the sort is stable,
    // the earliest row survives.
    _m_Files.erase(std::unique(_m_Files.begin(), _m_Files.end(),
                               [this](const OldFile& a, const OldFile& b)
                               { return a.FolderId == b.FolderId && NameOf(a) == NameOf(b); }),
                   _m_Files.end());
    // Records each folder's run as [begin, end) indices; folder ids 0,0,5,5,5 give 0 → [0,2) and 5
    // → [2,5). FilesIn turns the indices into pointers.
    for (std::size_t begin = 0; begin < _m_Files.size();)
    {
        std::size_t end = begin + 1;
        while (end < _m_Files.size() && _m_Files[end].FolderId == _m_Files[begin].FolderId)
            ++end;
        _m_Runs[_m_Files[begin].FolderId] = {begin, end};
        begin = end;
    }
    {
        // Only ids found here make FileCopied run its copy statements.
        auto ids = Prepared(_m_Catalog, Statements::SetAsideThumbnailIds(_m_VolumeId));
        ids->Open();
        for (ids->First(); !ids->Eof(); ids->Next())
            _m_WithThumbnail.insert(ids->GetFieldAsInteger("FileId"));
    }
    {
        auto ids = Prepared(_m_Catalog, Statements::SetAsideArchiveIds(_m_VolumeId));
        ids->Open();
        for (ids->First(); !ids->Eof(); ids->Next())
            _m_WithEntries.insert(ids->GetFieldAsInteger("ArchiveId"));
    }
}

std::optional<std::string> TalRecordedVolume::FolderComment(const std::string& fullPath) const
{
    // The transparent PathHash lets the string_view be looked up without a copy. An unknown folder
    // gives nullopt, the same as a NULL comment.
    const auto found = _m_Folders.find(Below(fullPath));
    return found != _m_Folders.end() ? found->second.Comment : std::nullopt;
}

std::pair<TalRecordedVolume::OldFile*, TalRecordedVolume::OldFile*>
TalRecordedVolume::FilesIn(std::string_view folder)
{
    // Consecutive files of one folder reuse the previous answer. The pointers stay valid because
    // _m_Files is not changed after Load.
    if (_m_LastKnown && folder == _m_LastFolder)
        return _m_LastRun;
    _m_LastRun = {nullptr, nullptr};
    std::int32_t id = 0;
    // An empty path is the root, whose files carry FolderId 0. An unknown folder leaves the
    // {nullptr, nullptr} range, which searches as empty.
    bool known = folder.empty();
    if (!known)
    {
        const auto found = _m_Folders.find(folder);
        known = found != _m_Folders.end();
        id = known ? found->second.Id : 0;
    }
    if (known)
    {
        const auto run = _m_Runs.find(id);
        if (run != _m_Runs.end())
            _m_LastRun = {_m_Files.data() + run->second.first,
                          _m_Files.data() + run->second.second};
    }
    _m_LastFolder.assign(folder);
    _m_LastKnown = true;
    return _m_LastRun;
}

std::optional<TalScanReuse::KeptFile> TalRecordedVolume::UnchangedFile(const std::string& fullPath,
                                                                       std::int64_t size,
                                                                       double lastWriteTime)
{
    if (_m_TimeFiles)
        _m_LastFileAt = std::chrono::steady_clock::now();
    const std::string_view below = Below(fullPath);
    // Splits at the last delimiter: "x/y.jpg" gives folder "x" and name "y.jpg", and a path with
    // no delimiter is a file of the root.
    const std::size_t cut = below.rfind(TalPathDelimiter);
    const std::string_view name = cut == std::string_view::npos ? below : below.substr(cut + 1);
    const auto [first, last] =
        FilesIn(cut == std::string_view::npos ? std::string_view() : below.substr(0, cut));
    OldFile* found = std::lower_bound(first, last, name,
                                      [this](const OldFile& file, std::string_view wanted)
                                      { return NameOf(file) < wanted; });
    // A missing name, or one already matched earlier in the walk, counts as added.
    if (found == last || NameOf(*found) != name || found->Seen)
    {
        ++_m_Added;
        return std::nullopt;
    }
    OldFile& file = *found;
    // Seen is set even for a changed file, so GetRemoved counts only old files the walk never met.
    file.Seen = true;
    // Size and time must match exactly, the time compared as a double.
    if (file.Size != size || file.LastWriteTime != lastWriteTime)
    {
        ++_m_Changed;
        return std::nullopt;
    }
    ++_m_Unchanged;
    KeptFile kept;
    kept.OldId = file.Id;
    kept.FileType = file.FileType;
    // Points into _m_Comments, which only Load modifies.
    kept.Comment =
        file.Comment >= 0 ? &_m_Comments[static_cast<std::size_t>(file.Comment)] : nullptr;
    kept.CommentIsText = file.CommentIsText;
    return kept;
}

void TalRecordedVolume::FileCopied(std::int32_t oldId, std::int32_t newId)
{
    // The new tables are made after BeginVolume: the copies are prepared when first used.
    if (_m_ThumbnailCopy == nullptr)
    {
        // Both statements are prepared together, so one null check covers both.
        _m_ThumbnailCopy = Prepared(_m_Catalog, Statements::CopyThumbnail(_m_VolumeId));
        _m_EntriesCopy = Prepared(_m_Catalog, Statements::CopyArchiveEntries(_m_VolumeId));
    }
    if (_m_WithThumbnail.count(oldId) != 0)
    {
        _m_ThumbnailCopy->SetParamAsInteger("FileId", newId);
        _m_ThumbnailCopy->SetParamAsInteger("OldId", oldId);
        _m_ThumbnailCopy->ExecSQL();
        // Reset after each run lets the same prepared statement be bound again for the next file.
        _m_ThumbnailCopy->Reset();
    }
    if (_m_WithEntries.count(oldId) != 0)
    {
        _m_EntriesCopy->SetParamAsInteger("ArchiveId", newId);
        _m_EntriesCopy->SetParamAsInteger("OldId", oldId);
        _m_EntriesCopy->ExecSQL();
        _m_EntriesCopy->Reset();
    }
}

// Counts old files never marked Seen. Rows dropped as duplicates by Load are not among them.
std::int32_t TalRecordedVolume::GetRemoved() const
{
    std::int32_t removed = 0;
    for (const OldFile& file : _m_Files)
        removed += file.Seen ? 0 : 1;
    return removed;
}

void TalRecordedVolume::FinishVolume()
{
    // The walk is split only when file timing is on and a file was met after the last phase ended;
    // otherwise the whole span counts as walk.
    if (_m_TimeFiles && _m_LastFileAt > _m_PhaseStart)
    {
        // Up to the last file met; what follows is the wait for the describers.
        _m_Phases.emplace_back(
            "walk", std::chrono::duration<double>(_m_LastFileAt - _m_PhaseStart).count());
        _m_PhaseStart = _m_LastFileAt;
        EndPhase("describe");
    }
    else
        EndPhase("walk");
    FreeCopies();
    // The set-aside tables are the volume's previous state, most of it copied
    // into the new tables: their pages go to the free list without being
    // overwritten, which for a volume of pictures is half the update
    // ("Compact catalog" clears free pages). Deletions elsewhere keep the
    // connection's own setting, which is put back even after a failure.
    auto setting = Prepared(_m_Catalog, Statements::SecureDelete());
    setting->Open();
    // The connection's secure-delete value, read before it is turned off so it can be put back.
    const std::int64_t secureDelete = setting->GetFieldAsInteger64(0);
    // Setting it answers with the new value, a row.
    const auto setSecureDelete = [this](std::int64_t value)
    { Prepared(_m_Catalog, Statements::SetSecureDelete(value))->Open(); };
    setting.reset();
    setSecureDelete(0);
    try
    {
        for (const auto& lines : Statements::DropSetAside(_m_VolumeId))
            Run(_m_Catalog, lines);
        TalVolumeChecksums::DropSetAside(_m_Catalog, _m_VolumeId);
    }
    catch (...)
    {
        // Restored before rethrowing, so a failed drop does not leave secure delete off.
        setSecureDelete(secureDelete);
        throw;
    }
    setSecureDelete(secureDelete);
    EndPhase("drop");
}

void TalRecordedVolume::FreeCopies()
{
    // Called before the set-aside tables are dropped and again from EndVolume; resetting an empty
    // pointer does nothing, and FileCopied prepares the statements anew if needed.
    _m_ThumbnailCopy.reset();
    _m_EntriesCopy.reset();
}

void TalRecordedVolume::EndVolume()
{
    FreeCopies();
    // Restores the cache only once: _m_CacheSize is reset afterwards, so a second EndVolume does
    // nothing.
    if (_m_CacheSize && _m_Catalog != nullptr)
    {
        try
        {
            Run(_m_Catalog, Statements::RestoreCacheSize(*_m_CacheSize));
        }
        catch (const TalException&)
        {
            // Runs after the commit or the rollback, also from a destructor: a
            // cache left larger costs memory only, never data.
        }
        _m_CacheSize.reset();
    }
}
