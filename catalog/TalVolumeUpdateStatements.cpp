#include "catalog/TalVolumeUpdateStatements.h"

namespace
{
using Lines = TalVolumeUpdateStatements::Lines;
using Statements = TalCatalogStatements;

std::string Decimal(std::int32_t value)
{
    return std::to_string(value);
}
} // namespace

std::string TalVolumeUpdateStatements::SetAsideName(const std::string& table)
{
    // The set-aside name is built from the live name alone; callers wrap it in brackets so it is
    // quoted as one identifier.
    return "Updating" + table;
}

std::vector<Lines> TalVolumeUpdateStatements::SetAside(std::int32_t volumeId)
{
    const std::string folders = Statements::FoldersTable(volumeId);
    const std::string files = Statements::FilesTable(volumeId);
    const std::string archives = Statements::ArchivesTable(volumeId);
    std::vector<Lines> statements;
    // Each index name is its table name plus a suffix, quoted in brackets. Every drop is a
    // statement of its own.
    for (const char* suffix : {"_p", "_n", "_w", "_s"})
        statements.push_back({"drop index [" + folders + suffix + "]"});
    for (const char* suffix : {"_p", "_n", "_e", "_w", "_s"})
        statements.push_back({"drop index [" + files + suffix + "]"});
    for (const char* suffix : {"_p", "_a", "_t"})
        statements.push_back({"drop index [" + archives + suffix + "]"});
    for (const std::string& table :
         {folders, files, Statements::FilesDataTable(volumeId), archives})
        statements.push_back(
            {"alter table [" + table + "] rename to [" + SetAsideName(table) + "]"});
    return statements;
}

Lines TalVolumeUpdateStatements::IndexSetAsideArchives(std::int32_t volumeId)
{
    const std::string table = SetAsideName(Statements::ArchivesTable(volumeId));
    // Named after the set-aside table with "_a", so it cannot clash with the new archives table's
    // own index. It is dropped together with its table in DropSetAside.
    return {"CREATE INDEX [" + table + "_a] ON [" + table + "]", "([ArchiveId]);"};
}

std::vector<Lines> TalVolumeUpdateStatements::DropSetAside(std::int32_t volumeId)
{
    // Only the tables are dropped; any indexes still on them go with them.
    return {{"drop table [" + SetAsideName(Statements::FilesTable(volumeId)) + "]"},
            {"drop table [" + SetAsideName(Statements::FilesDataTable(volumeId)) + "]"},
            {"drop table [" + SetAsideName(Statements::ArchivesTable(volumeId)) + "]"},
            {"drop table [" + SetAsideName(Statements::FoldersTable(volumeId)) + "]"}};
}

Lines TalVolumeUpdateStatements::SetAsideFolders(std::int32_t volumeId)
{
    return {"select Id, ParentId, Name, Comment from [" +
            SetAsideName(Statements::FoldersTable(volumeId)) + "]"};
}

Lines TalVolumeUpdateStatements::SetAsideFiles(std::int32_t volumeId)
{
    return {"select Id, ParentId, Name, Ext, LastWriteTime, Size, FileType, Comment from [" +
            SetAsideName(Statements::FilesTable(volumeId)) + "]"};
}

Lines TalVolumeUpdateStatements::SetAsideThumbnailIds(std::int32_t volumeId)
{
    return {"select FileId from [" + SetAsideName(Statements::FilesDataTable(volumeId)) + "]"};
}

Lines TalVolumeUpdateStatements::SetAsideArchiveIds(std::int32_t volumeId)
{
    // distinct yields each archive once, however many entries it holds.
    return {"select distinct ArchiveId from [" + SetAsideName(Statements::ArchivesTable(volumeId)) +
            "]"};
}

Lines TalVolumeUpdateStatements::CopyThumbnail(std::int32_t volumeId)
{
    // A file has at most one row here (FileId is the key): one row of values, as above.
    const std::string old = "[" + SetAsideName(Statements::FilesDataTable(volumeId)) + "]";
    // Copies one row under a new FileId. The two subqueries take the old row's DataType and Data
    // by :OldId; if no old row has that id, both yield null.
    return {"insert into " + Statements::FilesDataTable(volumeId), "(FileId, DataType, Data)",
            "values", "(:FileId, (select DataType from " + old + " where FileId = :OldId),",
            "(select Data from " + old + " where FileId = :OldId));"};
}

Lines TalVolumeUpdateStatements::CopyArchiveEntries(std::int32_t volumeId)
{
    // The archive file's new id replaces ArchiveId, while each entry's Id and ParentId are kept.
    // Ordering by rowid inserts the entries in their stored order.
    return {"insert into " + Statements::ArchivesTable(volumeId),
            "(Id, ParentId, ArchiveId, Type, Path, Name, Ext, FileTime, Attributes, Size)",
            "select Id, ParentId, :ArchiveId, Type, Path, Name, Ext, FileTime, Attributes, Size",
            "from [" + SetAsideName(Statements::ArchivesTable(volumeId)) +
                "] where ArchiveId = :OldId order by rowid;"};
}

Lines TalVolumeUpdateStatements::UpdateVolume(std::int32_t volumeId)
{
    // Version and Os are written as decimal literals, Compression is always set to 1, and only the
    // row with this volume's Id changes.
    return {"update Volumes",
            "set Type = :Type, Serial = :Serial, Version = " + Decimal(Statements::Version) +
                ", Os = " + Decimal(Statements::WrittenOs) + ", Path = :Path, Compression = 1",
            "where Id = " + Decimal(volumeId)};
}

Lines TalVolumeUpdateStatements::CacheSize()
{
    return {"pragma cache_size"};
}

Lines TalVolumeUpdateStatements::SetCacheSize(std::int64_t kibibytes)
{
    return {"pragma cache_size = -" + std::to_string(kibibytes)};
}

Lines TalVolumeUpdateStatements::RestoreCacheSize(std::int64_t value)
{
    // The value is written back as read, sign included, so its original unit is kept.
    return {"pragma cache_size = " + std::to_string(value)};
}

Lines TalVolumeUpdateStatements::SecureDelete()
{
    return {"pragma secure_delete"};
}

Lines TalVolumeUpdateStatements::SetSecureDelete(std::int64_t value)
{
    // Takes the value that SecureDelete read and writes it back unchanged.
    return {"pragma secure_delete = " + std::to_string(value)};
}
