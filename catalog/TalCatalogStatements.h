#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TalSQLiteQuery;

// The statement texts of a catalog file, line by line: each line is one AddSQL
// piece, so the statements a query prepares are exactly these lines each
// followed by CR LF. N (the volume id) is written in decimal.
class TalCatalogStatements
{
  public:
    using Lines = std::vector<std::string>;

    // Format version and the system written into Status and Volumes (2: Linux).
    static constexpr std::int32_t Version = 1;
    static constexpr std::int32_t WrittenOs = 2;

    static Lines CreateStatus();
    static Lines CreateVolumes();
    static Lines InsertStatus();
    static Lines SelectStatus();
    static Lines InsertVolume();
    static Lines SelectVolumes();
    // "select * from Volumes where Name = :Name and Id != :Id".
    static Lines SelectVolumeByNameExcept();
    static Lines RenameVolume();

    // Per-volume tables and indexes, in the order they are created, each
    // statement executed by itself.
    static std::vector<Lines> CreateVolumeTables(std::int32_t volumeId);
    // The same statements in two steps, for an import: the tables (and the
    // archive entries' indexes) before the rows, the folders' and files'
    // indexes after them. An index built over rows already written sorts them
    // once, where one kept up row by row costs a search per row and index.
    static std::vector<Lines> CreateVolumeTablesBeforeRows(std::int32_t volumeId);
    static std::vector<Lines> IndexVolumeRows(std::int32_t volumeId);
    // The four drops and the removal of the Volumes row, in that order.
    static std::vector<Lines> DeleteVolume(std::int32_t volumeId);

    static Lines InsertFolder(std::int32_t volumeId);
    static Lines UpdateFolderTimes(std::int32_t volumeId, std::int32_t folderId);
    static Lines UpdateFolderTotals(std::int32_t volumeId, std::int32_t folderId);
    // The same with the folder bound as :Id, prepared once for a whole walk.
    static Lines UpdateFolderTotalsById(std::int32_t volumeId);
    static Lines InsertFile(std::int32_t volumeId);
    static Lines UpdateFileDescription(std::int32_t volumeId, std::int32_t fileId);
    static Lines InsertThumbnail(std::int32_t volumeId);
    static Lines InsertArchiveEntry(std::int32_t volumeId);
    static Lines UpdateVolumeTotals(std::int32_t volumeId);
    static Lines UpdateCatalogTotals();
    static Lines RenameCatalog(); // Status.Name
    // The comments the properties window edits, bound with :Comment (and :Id).
    static Lines UpdateCatalogComment();
    static Lines UpdateVolumeComment();

    // Appends every line to the query's text with AddSQL.
    static void AddTo(TalSQLiteQuery& query, const Lines& lines);

    static std::string FoldersTable(std::int32_t volumeId);
    static std::string FilesTable(std::int32_t volumeId);
    static std::string FilesDataTable(std::int32_t volumeId);
    static std::string ArchivesTable(std::int32_t volumeId);
};
