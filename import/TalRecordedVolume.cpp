#include "import/TalRecordedVolume.h"

#include "catalog/TalVolumeUpdateStatements.h"
#include "import/TalVolumeChecksums.h"
#include "platform/TalPathDelimiter.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"

#include <sqlite3.h>

namespace
{
using Statements = TalVolumeUpdateStatements;

void Run(TalSQLiteDatabase* catalog, const TalCatalogStatements::Lines& lines)
{
    TalSQLiteQuery query(catalog);
    TalCatalogStatements::AddTo(query, lines);
    query.Prepare();
    query.ExecSQL();
}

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
    if (query.GetFieldType(index) == SQLITE_NULL)
        return std::nullopt;
    const char* text = query.GetFieldAsString(index);
    return std::string(text != nullptr ? text : "");
}
} // namespace

TalRecordedVolume::TalRecordedVolume(std::int32_t volumeId) : _m_VolumeId(volumeId) {}

TalRecordedVolume::~TalRecordedVolume() = default;

std::string TalRecordedVolume::Below(const std::string& fullPath) const
{
    return fullPath.compare(0, _m_Root.size(), _m_Root) == 0 ? fullPath.substr(_m_Root.size())
                                                             : fullPath;
}

void TalRecordedVolume::BeginVolume(TalSQLiteDatabase* catalog, const std::string& path,
                                    std::int32_t type, std::uint32_t serial)
{
    _m_Catalog = catalog;
    _m_Root = path;
    _m_Added = _m_Changed = _m_Unchanged = 0;

    for (const auto& lines : Statements::SetAside(_m_VolumeId))
        Run(catalog, lines);
    Run(catalog, Statements::IndexSetAsideArchives(_m_VolumeId));
    TalVolumeChecksums::SetAside(catalog, _m_VolumeId);
    Load();

    TalSQLiteQuery update(catalog);
    TalCatalogStatements::AddTo(update, Statements::UpdateVolume(_m_VolumeId));
    update.Prepare();
    update.SetParamAsInteger("Type", type);
    update.SetParamAsInteger("Serial", static_cast<std::int32_t>(serial));
    update.SetParamAsString("Path", path);
    update.ExecSQL();
}

TalSQLiteQuery& TalRecordedVolume::FileCopy()
{
    // The new tables are made after BeginVolume: the copies are prepared when first used.
    if (_m_FileCopy == nullptr)
    {
        _m_FileCopy = Prepared(_m_Catalog, Statements::CopyFile(_m_VolumeId));
        _m_ThumbnailCopy = Prepared(_m_Catalog, Statements::CopyThumbnail(_m_VolumeId));
        _m_EntriesCopy = Prepared(_m_Catalog, Statements::CopyArchiveEntries(_m_VolumeId));
    }
    return *_m_FileCopy;
}

void TalRecordedVolume::Load()
{
    _m_FolderComments.clear();
    _m_Files.clear();
    _m_WithThumbnail.clear();
    _m_WithEntries.clear();

    // Parents come before their children, so a folder's path is known when met.
    std::unordered_map<std::int32_t, std::string> folderPaths;
    {
        auto folders = Prepared(_m_Catalog, Statements::SetAsideFolders(_m_VolumeId));
        folders->Open();
        for (folders->First(); !folders->Eof(); folders->Next())
        {
            const std::int32_t parent = folders->GetFieldAsInteger("ParentId");
            const std::string name = Text(*folders, "Name").value_or("");
            std::string path = name;
            if (parent != 0)
            {
                const auto found = folderPaths.find(parent);
                path = (found != folderPaths.end() ? found->second : std::string()) +
                       TalPathDelimiter + name;
            }
            folderPaths[folders->GetFieldAsInteger("Id")] = path;
            _m_FolderComments[path] = Text(*folders, "Comment");
        }
    }
    {
        auto files = Prepared(_m_Catalog, Statements::SetAsideFiles(_m_VolumeId));
        files->Open();
        for (files->First(); !files->Eof(); files->Next())
        {
            const std::int32_t parent = files->GetFieldAsInteger("ParentId");
            std::string key;
            if (parent != 0)
            {
                const auto found = folderPaths.find(parent);
                if (found == folderPaths.end())
                    continue; // an orphan row cannot be matched; it counts as removed
                key = found->second + TalPathDelimiter;
            }
            key += Text(*files, "Name").value_or("");
            if (const std::optional<std::string> ext = Text(*files, "Ext"))
                key += "." + *ext;
            OldFile file;
            file.Id = files->GetFieldAsInteger("Id");
            file.Size = files->GetFieldAsInteger64("Size");
            file.LastWriteTime = files->GetFieldAsDouble("LastWriteTime");
            _m_Files.emplace(std::move(key), file);
        }
    }
    {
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
    const auto found = _m_FolderComments.find(Below(fullPath));
    return found != _m_FolderComments.end() ? found->second : std::nullopt;
}

std::optional<std::int32_t> TalRecordedVolume::UnchangedFile(const std::string& fullPath,
                                                             std::int64_t size,
                                                             double lastWriteTime)
{
    const auto found = _m_Files.find(Below(fullPath));
    if (found == _m_Files.end() || found->second.Seen)
    {
        ++_m_Added;
        return std::nullopt;
    }
    OldFile& file = found->second;
    file.Seen = true;
    if (file.Size != size || file.LastWriteTime != lastWriteTime)
    {
        ++_m_Changed;
        return std::nullopt;
    }
    ++_m_Unchanged;
    return file.Id;
}

void TalRecordedVolume::FileCopied(std::int32_t oldId, std::int32_t newId)
{
    if (_m_WithThumbnail.count(oldId) != 0)
    {
        _m_ThumbnailCopy->SetParamAsInteger("FileId", newId);
        _m_ThumbnailCopy->SetParamAsInteger("OldId", oldId);
        _m_ThumbnailCopy->ExecSQL();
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

std::int32_t TalRecordedVolume::GetRemoved() const
{
    std::int32_t removed = 0;
    for (const auto& [path, file] : _m_Files)
        removed += file.Seen ? 0 : 1;
    return removed;
}

void TalRecordedVolume::FinishVolume()
{
    EndVolume();
    for (const auto& lines : Statements::DropSetAside(_m_VolumeId))
        Run(_m_Catalog, lines);
    TalVolumeChecksums::DropSetAside(_m_Catalog, _m_VolumeId);
}

void TalRecordedVolume::EndVolume()
{
    _m_FileCopy.reset();
    _m_ThumbnailCopy.reset();
    _m_EntriesCopy.reset();
}
