/*
 * Reports, one volume after another, the file rows that TalDuplicateStatements::SingleCopies
 * selects for a volume against all the other chosen volumes. All queries run on the set's attached
 * database inside one transaction. A second prepared query reads each row's folder path, and the
 * result is cached by parent id, so each folder is looked up once per volume. The full path is
 * that folder path followed by the name and extension.
 */
#include "search/TalSingleCopies.h"

#include "catalog/TalDuplicateStatements.h"
#include "core/TalCatalogText.h"
#include "platform/TalPathDelimiter.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteQuery.h"
#include "storage/TalTransaction.h"

#include <algorithm>
#include <unordered_map>

TalSingleCopies::TalSingleCopies(TalCatalogSet& set) : _m_Set(set) {}

std::int64_t TalSingleCopies::Find(const std::vector<const TalCatalogSet::Volume*>& volumes,
                                   const std::function<bool(const File&)>& onFile)
{
    // Repeated pointers are dropped in first-seen order, so a volume passed twice counts once
    // toward the two-volume minimum and is never compared with itself.
    std::vector<const TalCatalogSet::Volume*> chosen;
    for (const TalCatalogSet::Volume* volume : volumes)
        if (std::find(chosen.begin(), chosen.end(), volume) == chosen.end())
            chosen.push_back(volume);
    if (chosen.size() < 2)
        throw TalException("[TalSingleCopies::Find] Single copies need at least two volumes!");

    TalSQLiteDatabase* database = _m_Set.Attached();
    // Describes a volume to the statements by three values: the schema name of its catalog in the
    // attached set, its id, and whether it has checksums.
    const auto table = [&](const TalCatalogSet::Volume* volume)
    {
        return TalDuplicateStatements::VolumeTable{_m_Set.Schema(volume->catalog), volume->id,
                                                   volume->checksums};
    };
    std::int64_t count = 0;
    TalTransaction transaction(database);
    for (const TalCatalogSet::Volume* own : chosen)
    {
        std::vector<TalDuplicateStatements::VolumeTable> others;
        for (const TalCatalogSet::Volume* other : chosen)
            if (other != own)
                others.push_back(table(other));
        // Folder paths of this volume, read on the same connection.
        TalSQLiteQuery folder(database);
        TalCatalogStatements::AddTo(
            folder, TalDuplicateStatements::FolderPath(own->id, _m_Set.Schema(own->catalog)));
        folder.Prepare();
        // The cache is rebuilt for each volume, so a parent id is only resolved against that
        // volume's own folders.
        std::unordered_map<std::int32_t, std::string> folders;

        TalSQLiteQuery query(database);
        TalCatalogStatements::AddTo(query,
                                    TalDuplicateStatements::SingleCopies(table(own), others));
        query.Open();
        for (; !query.Eof(); query.Next())
        {
            File file;
            file.volume = own;
            file.fileId = query.GetFieldAsInteger(0);
            const std::int32_t parentId = query.GetFieldAsInteger(1);
            const std::string name = TalCatalogText::OrEmpty(query.GetFieldAsString(2));
            const std::string ext = TalCatalogText::OrEmpty(query.GetFieldAsString(3));
            file.size = query.GetFieldAsInteger64(4);
            auto known = folders.find(parentId);
            if (known == folders.end())
            {
                // A parent id of 0, or a parent the folder query does not return, gets the
                // volume's own path as its folder path.
                std::string path = own->path;
                if (parentId != 0)
                {
                    folder.SetParamAsInteger("Id", parentId);
                    folder.Open();
                    if (!folder.Eof())
                        path = TalCatalogText::OrEmpty(folder.GetFieldAsString(0)) +
                               TalCatalogText::OrEmpty(folder.GetFieldAsString(1)) +
                               TalPathDelimiterText;
                    // Resetting lets the prepared folder statement run again with the next id.
                    folder.Reset();
                }
                known = folders.emplace(parentId, path).first;
            }
            // For example, name "a" with ext "txt" in cached folder "/v/d/" gives "/v/d/a.txt",
            // while an empty ext adds no dot.
            file.path = known->second + (ext.empty() ? name : name + "." + ext);
            ++count;
            // A false result ends the search at once, and the returned count includes the file
            // just reported.
            if (!onFile(file))
                return count;
        }
    }
    transaction.Commit();
    return count;
}
