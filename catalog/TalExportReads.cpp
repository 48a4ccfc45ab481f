/*
 * Builds the selects the export runs over a catalog file, returned as lines for AddSQL. Volume,
 * folder, file and archive ids are written into the text as decimals. Only the parent in
 * SubFolders and Files is bound, so one prepared statement serves a whole tree walk.
 */
#include "catalog/TalExportReads.h"

#include <string>

using Lines = TalExportReads::Lines;

namespace
{
std::string Decimal(std::int32_t value)
{
    // Only integers are written into the text, so each one is digits with an optional minus sign.
    return std::to_string(value);
}
} // namespace

Lines TalExportReads::Status()
{
    return {"select * from Status"};
}

Lines TalExportReads::Volume(std::int32_t volumeId)
{
    // Volume 5 gives "where Id = 5".
    return {"select * from Volumes", "where Id = " + Decimal(volumeId)};
}

Lines TalExportReads::Folder(std::int32_t volumeId, std::int32_t folderId)
{
    return {"select * from " + TalCatalogStatements::FoldersTable(volumeId),
            "where Id = " + Decimal(folderId)};
}

Lines TalExportReads::SubFolders(std::int32_t volumeId)
{
    // :ParentId is bound for each folder of the walk, with 0 for the volume's top.
    return {"select * from " + TalCatalogStatements::FoldersTable(volumeId),
            "where ParentId = :ParentId", "order by Name asc"};
}

Lines TalExportReads::Files(std::int32_t volumeId)
{
    // Files with equal names come in order of their extension.
    return {"select * from " + TalCatalogStatements::FilesTable(volumeId),
            "where ParentId = :ParentId", "order by Name asc, Ext asc"};
}

Lines TalExportReads::Thumbnail(std::int32_t volumeId, std::int32_t fileId)
{
    return {"select * from " + TalCatalogStatements::FilesDataTable(volumeId),
            "where FileId = " + Decimal(fileId)};
}

Lines TalExportReads::ArchiveTop(std::int32_t volumeId, std::int32_t archiveId)
{
    // ParentId 0 marks the top entries. With no order by, they come as the table stores them.
    return {"select * from " + TalCatalogStatements::ArchivesTable(volumeId),
            "where ArchiveId = " + Decimal(archiveId), "and ParentId = 0"};
}

Lines TalExportReads::ArchiveLevel(std::int32_t volumeId, std::int32_t archiveId,
                                   std::int32_t parentId)
{
    return {"select * from " + TalCatalogStatements::ArchivesTable(volumeId),
            "where ArchiveId = " + Decimal(archiveId), "and ParentId = " + Decimal(parentId),
            "order by Type, Name"};
}
