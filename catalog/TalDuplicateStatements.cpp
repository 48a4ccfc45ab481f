/*
 * Builds the line lists of SQL for finding duplicates, single copies and files of the same
 * content. Each table reference can carry a schema, so one statement can compare the main catalog
 * with attached ones. Files match either by checksum, where both sides have a checksum table, or
 * by Name, Ext and Size. Attach and MapForReading prepare the connection that these reads run on.
 */
#include "catalog/TalDuplicateStatements.h"

#include "catalog/TalChecksumTable.h"

namespace
{
std::string Table(const std::string& schema, const std::string& name)
{
    // Schema "main" and table "Files3" give "[main].[Files3]".
    return "[" + schema + "].[" + name + "]";
}

// The same file on another volume, compared with row F of the own volume.
std::string SameNameAndSize(const TalDuplicateStatements::VolumeTable& other)
{
    // This is a correlated subquery on row F. The "is" on Ext makes two NULL extensions equal,
    // which "=" would not.
    return "exists (select 1 from " +
           Table(other.schema, TalCatalogStatements::FilesTable(other.volumeId)) +
           " G where G.Size = F.Size and G.Name = F.Name and G.Ext is F.Ext)";
}

std::string SameChecksum(const TalDuplicateStatements::VolumeTable& other)
{
    // Only the checksum is compared with the own file's K.Value; name and size play no part.
    return "exists (select 1 from " + Table(other.schema, TalChecksumTable::Name(other.volumeId)) +
           " L where L.Value = K.Value)";
}
} // namespace

TalDuplicateStatements::Lines TalDuplicateStatements::FilesByNameAndSize(std::int32_t volumeId)
{
    // No condition on Size: with one SQLite would walk the Size index and
    // sort everything; this way it walks the Name index and sorts only the
    // rows of equal names.
    return {"select Size, Name, Ext, Id, ParentId from [" +
                TalCatalogStatements::FilesTable(volumeId) + "]",
            "order by Name, Ext, Size;"};
}

TalDuplicateStatements::Lines TalDuplicateStatements::FilesByChecksum(std::int32_t volumeId)
{
    // The inner join leaves out files without a checksum row. Size > 0 drops empty files, which
    // would all share the same checksum.
    return {"select K.Value, F.Size, F.Name, F.Ext, F.Id, F.ParentId",
            "from [" + TalChecksumTable::Name(volumeId) + "] K join [" +
                TalCatalogStatements::FilesTable(volumeId) + "] F on F.Id = K.Id",
            "where F.Size > 0", "order by K.Value, F.Size;"};
}

TalDuplicateStatements::Lines TalDuplicateStatements::FolderPath(std::int32_t volumeId,
                                                                 const std::string& schema)
{
    return {"select Path, Name from " +
            Table(schema, TalCatalogStatements::FoldersTable(volumeId)) + " where Id = :Id;"};
}

TalDuplicateStatements::Lines TalDuplicateStatements::ChecksumTables(const std::string& schema)
{
    // This reads the given schema's own sqlite_master, so it lists the tables of an attached
    // catalog. The prefix pattern returns names, not volume ids.
    return {"select name from [" + schema + "].sqlite_master",
            "where type = 'table' and name like 'Checksums%';"};
}

TalDuplicateStatements::Lines TalDuplicateStatements::MapForReading()
{
    // 1073741824 bytes is 1 GiB, the most of the file that SQLite will map.
    return {"pragma mmap_size = 1073741824;"};
}

TalDuplicateStatements::Lines TalDuplicateStatements::Attach(const std::string& schema)
{
    // The caller binds :File. The schema is the name that FolderPath and SingleCopies later use to
    // qualify tables.
    return {"attach database :File as [" + schema + "];"};
}

TalDuplicateStatements::Lines
TalDuplicateStatements::SingleCopies(const VolumeTable& own, const std::vector<VolumeTable>& others)
{
    // The own volume's files are F. Its checksum table, when joined, is K, so SameChecksum can
    // compare with K.Value.
    Lines lines = {"select F.Id, F.ParentId, F.Name, F.Ext, F.Size",
                   "from " + Table(own.schema, TalCatalogStatements::FilesTable(own.volumeId)) +
                       " F"};
    if (own.checksums)
        lines.push_back("left join " + Table(own.schema, TalChecksumTable::Name(own.volumeId)) +
                        " K on K.Id = F.Id");
    // "where 1" lets each condition after it start with "and". With no others, every file of the
    // own volume is returned.
    lines.push_back("where 1");
    for (const VolumeTable& other : others)
    {
        // A file without a checksum falls back to Name, Ext and Size. A file with a checksum is
        // matched only by checksum, so an equal name and size with a different checksum still
        // counts as a single copy.
        if (own.checksums && other.checksums)
            lines.push_back("and case when K.Value is null then not " + SameNameAndSize(other) +
                            " else not " + SameChecksum(other) + " end");
        else
            lines.push_back("and not " + SameNameAndSize(other));
    }
    // Ordering by folder and then by name groups the single copies folder by folder.
    lines.push_back("order by F.ParentId, F.Name, F.Ext;");
    return lines;
}

TalDuplicateStatements::Lines TalDuplicateStatements::ChecksumOfFile(std::int32_t volumeId)
{
    return {"select Value from [" + TalChecksumTable::Name(volumeId) + "] where Id = :Id;"};
}

TalDuplicateStatements::Lines TalDuplicateStatements::FilesWithChecksum(std::int32_t volumeId)
{
    // f and d are the Files and Folders table names of the volume, used in the joins below.
    const std::string f = TalCatalogStatements::FilesTable(volumeId);
    const std::string d = TalCatalogStatements::FoldersTable(volumeId);
    return {"select F.Id, F.ParentId, F.Name, F.Ext, F.CreationTime, F.LastAccessTime,",
            "F.LastWriteTime, F.Attributes, F.Size, D.Name as ParentName, D.Path as ParentPath",
            "from [" + TalChecksumTable::Name(volumeId) + "] K join [" + f + "] F on F.Id = K.Id",
            "left join [" + d + "] D on D.Id = F.ParentId",
            "where K.Value = :Value",
            "order by D.Path, D.Name, F.Name, F.Ext;"};
}
