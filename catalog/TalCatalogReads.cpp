/*
 * Builds the select texts for browsing as line lists. Every id is written into the text in decimal
 * rather than bound, and the per-volume table names come from TalCatalogStatements, so reads and
 * writes name the same tables.
 */
#include "catalog/TalCatalogReads.h"

using Lines = TalCatalogReads::Lines;

namespace
{
// Ids go into the text as plain decimal; for example 0 gives "where ParentId = 0", the top level.
std::string Decimal(std::int32_t value)
{
    return std::to_string(value);
}

std::string ParentIs(std::int32_t parentId)
{
    return "where ParentId = " + Decimal(parentId);
}
} // namespace

Lines TalCatalogReads::VolumesByName()
{
    return {"select * from Volumes", "order by Name"};
}

Lines TalCatalogReads::Volumes(const std::string& clause)
{
    return {"select * from Volumes", clause};
}

Lines TalCatalogReads::Volume(std::int32_t volumeId)
{
    return {"select * from Volumes", "where Id = " + Decimal(volumeId)};
}

Lines TalCatalogReads::VolumeNamed()
{
    return {"select * from Volumes", "where Name = :Name"};
}

Lines TalCatalogReads::Folder(std::int32_t volumeId, std::int32_t folderId)
{
    return {"select * from " + TalCatalogStatements::FoldersTable(volumeId),
            "where Id = " + Decimal(folderId)};
}

Lines TalCatalogReads::FoldersIn(std::int32_t volumeId, std::int32_t parentId,
                                 const std::string& clause)
{
    // Three lines: the select, the parent condition, then the caller's clause as a line of its
    // own, so this clause needs no leading space.
    return {"select * from " + TalCatalogStatements::FoldersTable(volumeId), ParentIs(parentId),
            clause};
}

Lines TalCatalogReads::FilesIn(std::int32_t volumeId, std::int32_t parentId,
                               const std::string& clause)
{
    return {"select * from " + TalCatalogStatements::FilesTable(volumeId), ParentIs(parentId),
            clause};
}

Lines TalCatalogReads::TreeFolders(std::int32_t volumeId, std::int32_t parentId)
{
    return {"select * from " + TalCatalogStatements::FoldersTable(volumeId), ParentIs(parentId),
            "order by Name"};
}

Lines TalCatalogReads::TreeArchives(std::int32_t volumeId, std::int32_t parentId)
{
    const std::string files = TalCatalogStatements::FilesTable(volumeId);
    const std::string archives = TalCatalogStatements::ArchivesTable(volumeId);
    // A single line with embedded newlines, unlike the others. It is distinct because the join
    // yields one row per entry of an archive, while only the archive file's Id, Name and Ext are
    // wanted, ordered by name.
    return {"select distinct " + files + ".Id," + files + ".Name, " + files + ".Ext " + "from " +
            files + "\n" + "inner join " + archives + " " + "on " + archives +
            ".ArchiveId = " + files + ".Id" + "\n" + "where " + files +
            ".ParentId = " + Decimal(parentId) + "\n" + "order by " + files + ".Name"};
}

Lines TalCatalogReads::File(std::int32_t volumeId, std::int32_t fileId)
{
    return {"select * from " + TalCatalogStatements::FilesTable(volumeId),
            "where Id = " + Decimal(fileId)};
}

Lines TalCatalogReads::FileData(std::int32_t volumeId, std::int32_t fileId)
{
    return {"select * from " + TalCatalogStatements::FilesDataTable(volumeId),
            "where FileId = " + Decimal(fileId)};
}

Lines TalCatalogReads::ArchiveEntries(std::int32_t volumeId, std::int32_t archiveId,
                                      std::int32_t parentId, const std::string& clause)
{
    // The clause is concatenated directly onto the ParentId line with no separator, so it must
    // start with a space (" order by ...").
    return {"select * from " + TalCatalogStatements::ArchivesTable(volumeId),
            "where ArchiveId = " + Decimal(archiveId),
            "and ParentId = " + Decimal(parentId) + clause};
}

Lines TalCatalogReads::ArchiveEntry(std::int32_t volumeId, std::int32_t archiveId, std::int32_t id,
                                    const std::string& clause)
{
    // Same rule as above: the clause is concatenated onto the Id line.
    return {"select * from " + TalCatalogStatements::ArchivesTable(volumeId),
            "where ArchiveId = " + Decimal(archiveId), "and Id = " + Decimal(id) + clause};
}
