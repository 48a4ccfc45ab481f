/*
 * Builds the search window's status line from the counts and reads the scope's display name from
 * the catalog with a single query. A volume scope gives the volume's name, and a folder scope
 * gives the stored Path column followed by the folder's name.
 */
#include "search/TalSearchStatus.h"

#include "catalog/TalCatalogReads.h"
#include "catalog/TalSearchCriteria.h"
#include "core/TalCatalogText.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteQuery.h"

std::string TalSearchStatus::Text(const TalSearch::Counts& counts)
{
    // An empty counts text is replaced by the no-files wording, so a stopped search that found
    // nothing reads "No files found (search stopped)".
    std::string text = TalSearch::CountsText(counts.folders, counts.files);
    if (text.empty())
        text = NoFilesFound;
    return counts.stopped ? text + StoppedSuffix : text;
}

std::string TalSearchStatus::ScopeName(TalSQLiteDatabase* catalog, int scope, std::int32_t scopeId,
                                       std::int32_t scopeVolumeId)
{
    if (scope != TalSearchCriteria::VolumeScope && scope != TalSearchCriteria::FolderScope)
        return {};
    TalSQLiteQuery query(catalog);
    TalCatalogStatements::AddTo(query, scope == TalSearchCriteria::VolumeScope
                                           ? TalCatalogReads::Volume(scopeVolumeId)
                                           : TalCatalogReads::Folder(scopeVolumeId, scopeId));
    query.Open();
    if (query.Eof())
        throw TalException("The scope of the search is not in the catalog!");
    const std::string name = TalCatalogText::OrEmpty(query.GetFieldAsString("Name"));
    return scope == TalSearchCriteria::VolumeScope
               ? name
               : TalCatalogText::OrEmpty(query.GetFieldAsString("Path")) + name;
}
