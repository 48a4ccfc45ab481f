#include "search/TalSearch.h"

#include "platform/TalPathDelimiter.h"
#include "search/TalSearchStatements.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteQuery.h"

#include <set>

namespace
{
std::string Text(const char* value)
{
    return value != nullptr ? value : "";
}

struct Volume
{
    std::int32_t id = 0;
    std::string name;
    std::string path;
};
} // namespace

TalSearch::TalSearch(TalSQLiteDatabase* catalog, TalSQLiteDatabase::ProgressRoutine progress)
    : _m_Catalog(catalog), _m_Progress(progress)
{
}

TalSearch::Counts TalSearch::Run(const TalSearchCriteria& criteria, TalSearchObserver& observer)
{
    const std::string refusal = TalSearchStatements::Validate(criteria);
    if (!refusal.empty())
        throw TalException(refusal);

    TalSQLiteQuery volumeQuery(_m_Catalog);
    TalSQLiteQuery itemQuery(_m_Catalog);

    std::string folderPath;
    std::string folderName;
    if (criteria.scope == TalSearchCriteria::FolderScope)
    {
        itemQuery.AddSQL("select * from Folders" + std::to_string(criteria.scopeVolumeId));
        itemQuery.AddSQL("where Id = " + std::to_string(criteria.scopeId));
        itemQuery.Open();
        folderPath = Text(itemQuery.GetFieldAsString("Path"));
        folderName = Text(itemQuery.GetFieldAsString("Name"));
        itemQuery.Clear();
    }

    // The volumes are read first so that no statement is open on the
    // connection while the per-volume statements run.
    std::vector<Volume> volumes;
    volumeQuery.AddSQL("select * from Volumes");
    if (criteria.scope != TalSearchCriteria::CatalogScope)
        volumeQuery.AddSQL("where Id = " + std::to_string(criteria.scopeVolumeId));
    volumeQuery.Open();
    while (!volumeQuery.Eof())
    {
        volumes.push_back({volumeQuery.GetFieldAsInteger("Id"),
                           Text(volumeQuery.GetFieldAsString("Name")),
                           Text(volumeQuery.GetFieldAsString("Path"))});
        volumeQuery.Next();
    }
    volumeQuery.Clear();

    Counts counts;
    if (_m_Progress != nullptr)
        _m_Catalog->SetProgressRoutine(50, _m_Progress);
    try
    {
        _m_Catalog->BeginTransaction(0);
        for (const Volume& volume : volumes)
        {
            if (observer.StopRequested())
                break;
            if (!criteria.onlyFiles)
            {
                TalSearchStatements::Folders(criteria, volume.id, folderPath, folderName)
                    .ApplyTo(itemQuery);
                itemQuery.Open();
                while (!itemQuery.Eof() && !observer.StopRequested())
                {
                    TalSearchResult result;
                    result.kind = TalSearchResult::FolderKind;
                    result.volumeId = volume.id;
                    result.id = itemQuery.GetFieldAsInteger("Id");
                    result.parentId = itemQuery.GetFieldAsInteger("ParentId");
                    result.name = Text(itemQuery.GetFieldAsString("Name"));
                    result.path = Text(itemQuery.GetFieldAsString("Path"));
                    result.shownPath = result.path;
                    result.volumeName = volume.name;
                    result.creationTime = itemQuery.GetFieldAsDouble("CreationTime");
                    result.lastAccessTime = itemQuery.GetFieldAsDouble("LastAccessTime");
                    result.lastWriteTime = itemQuery.GetFieldAsDouble("LastWriteTime");
                    result.attributes = itemQuery.GetFieldAsInteger("Attributes");
                    result.foldersCount = itemQuery.GetFieldAsInteger("FoldersCount");
                    result.filesCount = itemQuery.GetFieldAsInteger("FilesCount");
                    result.size = itemQuery.GetFieldAsInteger64("Size");
                    ++counts.folders;
                    observer.OnResult(result);
                    itemQuery.Next();
                }
                itemQuery.Clear();
            }
            if (observer.StopRequested())
                break;
            TalSearchStatements::Files(criteria, volume.id, folderPath, folderName)
                .ApplyTo(itemQuery);
            itemQuery.Open();
            while (!itemQuery.Eof() && !observer.StopRequested())
            {
                TalSearchResult result;
                result.kind = TalSearchResult::FileKind;
                result.volumeId = volume.id;
                result.id = itemQuery.GetFieldAsInteger("Id");
                result.parentId = itemQuery.GetFieldAsInteger("ParentId");
                result.name = Text(itemQuery.GetFieldAsString("Name"));
                result.ext = Text(itemQuery.GetFieldAsString("Ext"));
                result.shownPath = Text(itemQuery.GetFieldAsString("ParentPath")) +
                                   Text(itemQuery.GetFieldAsString("ParentName")) +
                                   TalPathDelimiterText;
                if (result.shownPath == TalPathDelimiterText)
                    result.shownPath = volume.path; // a file at the top of the volume
                result.volumeName = volume.name;
                result.creationTime = itemQuery.GetFieldAsDouble("CreationTime");
                result.lastAccessTime = itemQuery.GetFieldAsDouble("LastAccessTime");
                result.lastWriteTime = itemQuery.GetFieldAsDouble("LastWriteTime");
                result.attributes = itemQuery.GetFieldAsInteger("Attributes");
                result.size = itemQuery.GetFieldAsInteger64("Size");
                ++counts.files;
                observer.OnResult(result);
                itemQuery.Next();
            }
            itemQuery.Clear();
        }
        counts.stopped = observer.StopRequested();
        _m_Catalog->CommitTransaction();
    }
    catch (const TalException&)
    {
        itemQuery.Clear();
        _m_Catalog->ForceTransactionToStop();
        if (_m_Progress != nullptr)
            _m_Catalog->SetProgressRoutine(0, nullptr);
        throw;
    }
    if (_m_Progress != nullptr)
        _m_Catalog->SetProgressRoutine(0, nullptr);
    return counts;
}

std::string TalSearch::CountsText(int folders, int files)
{
    const std::string filesText = files == 1 ? std::string("1 file match search criteria...")
                                             : std::to_string(files) + " files match search criteria...";
    if (folders == 0 && files == 0)
        return {};
    if (files == 0)
        return folders == 1 ? "1 folder loaded..."
                            : std::to_string(folders) + " folders match search criteria...";
    if (folders == 0)
        return files == 1 ? "1 file loaded..." : filesText;
    return (folders == 1 ? std::string("1 folder and ") : std::to_string(folders) + " folders and ") +
           filesText;
}

std::optional<std::vector<std::int32_t>> TalSearch::FolderChain(TalSQLiteDatabase* catalog,
                                                                std::int32_t volumeId,
                                                                std::int32_t parentId)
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
        query.Clear();
        query.AddSQL("select * from Folders" + std::to_string(volumeId));
        query.AddSQL("where Id = " + std::to_string(id));
        query.Open();
        if (query.GetRecNo() < 1)
            return std::nullopt;
        chain.push_back(id);
        id = query.GetFieldAsInteger("ParentId");
    }
    return std::vector<std::int32_t>(chain.rbegin(), chain.rend());
}
