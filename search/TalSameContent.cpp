/*
 * Looks up one file's stored checksum and then every file in the catalog with that same checksum,
 * returned as search results. Checksum reads a single value from the file's volume; Find reads the
 * whole volume list first and then runs one checksum statement per volume. Both skip any volume
 * whose checksum table does not exist. Find builds each result's shown path the same way a search
 * does, and runs all of its reads inside one transaction that is committed only after the last
 * volume.
 */
#include "search/TalSameContent.h"

#include "catalog/TalChecksumTable.h"
#include "catalog/TalDuplicateStatements.h"
#include "core/TalCatalogText.h"
#include "platform/TalPathDelimiter.h"
#include "storage/TalSQLiteQuery.h"
#include "storage/TalTransaction.h"

TalSameContent::TalSameContent(TalSQLiteDatabase* catalog) : _m_Catalog(catalog) {}

std::optional<std::string> TalSameContent::Checksum(std::int32_t volumeId, std::int32_t fileId)
{
    // A volume without a checksum table has no checksums, so no statement is built against a table
    // that is not there.
    if (!TalChecksumTable::Exists(_m_Catalog, volumeId))
        return std::nullopt;
    TalSQLiteQuery query(_m_Catalog);
    TalCatalogStatements::AddTo(query, TalDuplicateStatements::ChecksumOfFile(volumeId));
    query.Prepare();
    query.SetParamAsInteger("Id", fileId);
    query.Open();
    // No row means the file has no entry in the checksum table, and a NULL field means no value is
    // stored for it. Both cases give nullopt rather than building a string from a null pointer.
    if (query.Eof() || query.GetFieldAsString(0) == nullptr)
        return std::nullopt;
    return std::string(query.GetFieldAsString(0));
}

std::vector<TalSearchResult> TalSameContent::Find(const std::string& checksum)
{
    // The volumes are copied out first, so their query is gone before any per-volume statement
    // opens.
    struct Volume
    {
        std::int32_t id;
        std::string name;
        std::string path;
    };
    std::vector<Volume> volumes;
    std::vector<TalSearchResult> results;
    // The volume list and every per-volume read run in this one transaction, and it is committed
    // only at the end.
    TalTransaction transaction(_m_Catalog);
    {
        // The scope block destroys this query before the loop below opens its own queries.
        TalSQLiteQuery query(_m_Catalog);
        TalCatalogStatements::AddTo(query, TalCatalogStatements::SelectVolumes());
        query.Open();
        for (; !query.Eof(); query.Next())
            volumes.push_back({query.GetFieldAsInteger("Id"),
                               TalCatalogText::OrEmpty(query.GetFieldAsString("Name")),
                               TalCatalogText::OrEmpty(query.GetFieldAsString("Path"))});
    }
    for (const Volume& volume : volumes)
    {
        // Volumes without a checksum table cannot hold a match, so they are passed over.
        if (!TalChecksumTable::Exists(_m_Catalog, volume.id))
            continue;
        TalSQLiteQuery query(_m_Catalog);
        TalCatalogStatements::AddTo(query, TalDuplicateStatements::FilesWithChecksum(volume.id));
        query.Prepare();
        // The checksum is bound as the "Value" parameter and is not spliced into the SQL text.
        query.SetParamAsString("Value", checksum);
        query.Open();
        for (; !query.Eof(); query.Next())
        {
            TalSearchResult result;
            result.kind = TalSearchResult::FileKind;
            result.volumeId = volume.id;
            result.volumeName = volume.name;
            // A ParentId of 0 marks a file at the top of the volume. In that case its shownPath
            // below becomes the volume's path. Otherwise it is the parent's path, the parent's
            // name and the delimiter: for example, "Docs/" and "Work" give "Docs/Work" followed by
            // TalPathDelimiterText.
            result.id = query.GetFieldAsInteger("Id");
            result.parentId = query.GetFieldAsInteger("ParentId");
            result.name = TalCatalogText::OrEmpty(query.GetFieldAsString("Name"));
            result.ext = TalCatalogText::OrEmpty(query.GetFieldAsString("Ext"));
            result.creationTime = query.GetFieldAsDouble("CreationTime");
            result.lastAccessTime = query.GetFieldAsDouble("LastAccessTime");
            result.lastWriteTime = query.GetFieldAsDouble("LastWriteTime");
            result.attributes = query.GetFieldAsInteger("Attributes");
            result.size = query.GetFieldAsInteger64("Size");
            // The same "Path" column as a search shows.
            result.shownPath =
                result.parentId == 0
                    ? volume.path
                    : TalCatalogText::OrEmpty(query.GetFieldAsString("ParentPath")) +
                          TalCatalogText::OrEmpty(query.GetFieldAsString("ParentName")) +
                          TalPathDelimiterText;
            results.push_back(result);
        }
    }
    // The commit is reached only if no query threw. The results are returned in volume order, and
    // in row order within each volume.
    transaction.Commit();
    return results;
}
