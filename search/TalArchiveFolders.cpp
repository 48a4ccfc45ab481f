/*
 * Resolves folder entries inside one volume's archives to their paths. The first use of an archive
 * loads all its folder rows from the catalog, and the result is kept for the object's lifetime.
 */
#include "search/TalArchiveFolders.h"

#include "catalog/TalCatalogStatements.h"
#include "core/TalCatalogText.h"
#include "platform/TalPathDelimiter.h"
#include "storage/TalSQLiteQuery.h"

TalArchiveFolders::TalArchiveFolders(TalSQLiteDatabase* catalog, std::int32_t volumeId)
    : _m_Catalog(catalog), _m_VolumeId(volumeId)
{
}

// An archive not yet met is read once, with its Type 0 rows mapped to Path, Name and the
// delimiter. An archive with no such rows is cached empty, so it is not queried again, and an
// unknown folder id gives an empty string.
std::string TalArchiveFolders::PathOf(std::int32_t archiveId, std::int32_t folderId)
{
    auto archive = _m_Archives.find(archiveId);
    if (archive == _m_Archives.end())
    {
        std::map<std::int32_t, std::string> paths;
        TalSQLiteQuery query(_m_Catalog);
        query.AddSQL("select Id, Path, Name from " +
                     TalCatalogStatements::ArchivesTable(_m_VolumeId) +
                     " where ArchiveId = :ArchiveId and Type = 0");
        query.Prepare();
        query.SetParamAsInteger("ArchiveId", archiveId);
        for (query.Open(); !query.Eof(); query.Next())
            paths[query.GetFieldAsInteger(0)] = TalCatalogText::OrEmpty(query.GetFieldAsString(1)) +
                                                TalCatalogText::OrEmpty(query.GetFieldAsString(2)) +
                                                TalPathDelimiterText;
        archive = _m_Archives.emplace(archiveId, std::move(paths)).first;
    }
    const auto folder = archive->second.find(folderId);
    return folder == archive->second.end() ? std::string() : folder->second;
}
