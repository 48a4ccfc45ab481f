/*
 * Produces every statement text of a catalog as line lists and feeds them to a query through
 * AddTo. Per-volume table names are built from the volume id. The create lists come back in the
 * order they must run, and the writes bind all row values as named parameters.
 */
#include "catalog/TalCatalogStatements.h"

#include "storage/TalSQLiteQuery.h"

namespace
{
using Lines = TalCatalogStatements::Lines;

std::string Decimal(std::int32_t value)
{
    // Plain decimal, so volume 12 gets the names Files12 and FilesData12.
    return std::to_string(value);
}

// First line "CREATE INDEX [<table><suffix>] ON [<table>]", second the column.
Lines Index(const std::string& table, const char* suffix, const char* column)
{
    // Index("Archives3", "_p", "ParentId") gives "CREATE INDEX [Archives3_p] ON [Archives3]" and
    // "([ParentId]);".
    return {"CREATE INDEX [" + table + suffix + "] ON [" + table + "]",
            std::string("([") + column + "]);"};
}
} // namespace

void TalCatalogStatements::AddTo(TalSQLiteQuery& query, const Lines& lines)
{
    for (const std::string& line : lines)
        query.AddSQL(line);
}

std::string TalCatalogStatements::FoldersTable(std::int32_t volumeId)
{
    return "Folders" + Decimal(volumeId);
}

std::string TalCatalogStatements::FilesTable(std::int32_t volumeId)
{
    return "Files" + Decimal(volumeId);
}

std::string TalCatalogStatements::FilesDataTable(std::int32_t volumeId)
{
    return "FilesData" + Decimal(volumeId);
}

std::string TalCatalogStatements::ArchivesTable(std::int32_t volumeId)
{
    return "Archives" + Decimal(volumeId);
}

Lines TalCatalogStatements::CreateStatus()
{
    // Status holds the catalog's one summary row. Name is case-insensitive through COLLATE NOCASE,
    // and Comment is the only nullable column.
    return {"CREATE TABLE [Status]",
            "([Name] varchar(256) NOT NULL COLLATE NOCASE,",
            "[CreationTime] datetime NOT NULL,",
            "[Version] int NOT NULL,",
            "[Os] int NOT NULL,",
            "[VolumesCount] int NOT NULL,",
            "[FoldersCount] bigint NOT NULL,",
            "[FilesCount] bigint NOT NULL,",
            "[Size] bigint NOT NULL,",
            "[Comment] text);"};
}

Lines TalCatalogStatements::CreateVolumes()
{
    // AUTOINCREMENT means an id is never reused after its volume is deleted. That id becomes the N
    // in the volume's table names.
    return {"CREATE TABLE [Volumes]",
            "([Id] integer NOT NULL PRIMARY KEY AUTOINCREMENT,",
            "[Type] int NOT NULL,",
            "[Serial] int NOT NULL,",
            "[Name] varchar(256) NOT NULL COLLATE NOCASE,",
            "[CreationTime] datetime NOT NULL,",
            "[Version] int NOT NULL,",
            "[Os] int NOT NULL,",
            "[Path] varchar(512) NOT NULL COLLATE NOCASE,",
            "[FoldersCount] int NOT NULL,",
            "[FilesCount] int NOT NULL,",
            "[Size] bigint NOT NULL,",
            "[Compression] int NOT NULL,",
            "[Comment] text);"};
}

Lines TalCatalogStatements::InsertStatus()
{
    return {"insert into Status (Name, CreationTime, Version, Os, VolumesCount, FoldersCount, "
            "FilesCount, Size, Comment)",
            "values",
            "(:Name, :CreationTime, " + Decimal(Version) + ", " + Decimal(WrittenOs) +
                ", 0, 0, 0, 0, :Comment);"};
}

Lines TalCatalogStatements::SelectStatus()
{
    return {"select * from Status"};
}

Lines TalCatalogStatements::InsertVolume()
{
    return {"insert into Volumes (Type, Serial, Name, CreationTime, Version, Os, Path, "
            "FoldersCount, FilesCount, Size, Compression, Comment)",
            "values (:Type, :Serial, :Name, :CreationTime, " + Decimal(Version) + ", " +
                Decimal(WrittenOs) + ", :Path, 0, 0, 0, 1, :Comment);"};
}

Lines TalCatalogStatements::SelectVolumes()
{
    return {"select * from Volumes"};
}

Lines TalCatalogStatements::SelectVolumeByNameExcept()
{
    return {"select * from Volumes", "where Name = :Name", "and Id != :Id"};
}

Lines TalCatalogStatements::RenameVolume()
{
    return {"update Volumes", "set Name = :Name", "where Id = :Id"};
}

std::vector<Lines> TalCatalogStatements::CreateVolumeTables(std::int32_t volumeId)
{
    // Built from the two-step lists, so both ways of creating a volume give the same statements.
    std::vector<Lines> statements = CreateVolumeTablesBeforeRows(volumeId);
    std::vector<Lines> indexes = IndexVolumeRows(volumeId);
    // Each index right after its table, as a catalog has always been made.
    const auto after = [&statements](const std::string& table)
    {
        // Matches a table statement's first line exactly, so its case and brackets must agree with
        // CreateVolumeTablesBeforeRows.
        const std::string head = "create table [" + table + "]";
        for (auto at = statements.begin(); at != statements.end(); ++at)
            if (at->front() == head)
                return at + 1;
        // If the table is not found, the indexes go at the end.
        return statements.end();
    };
    // The first four indexes belong to the folders and the other five to the files, so this split
    // depends on IndexVolumeRows keeping that order.
    statements.insert(after(FoldersTable(volumeId)), indexes.begin(), indexes.begin() + 4);
    // after is called again because the first insert invalidates iterators. The result runs
    // Folders, its four indexes, Files, its five, FilesData, Archives and the archive indexes.
    statements.insert(after(FilesTable(volumeId)), indexes.begin() + 4, indexes.end());
    return statements;
}

std::vector<Lines> TalCatalogStatements::CreateVolumeTablesBeforeRows(std::int32_t volumeId)
{
    const std::string archives = ArchivesTable(volumeId);
    // Archives' Id is a plain int supplied by the writer through :Id, not an autoincrement key.
    // Ext in Files and Archives accepts NULL for a name without an extension.
    return {
        {"create table [" + FoldersTable(volumeId) + "]",
         "([Id] integer NOT NULL PRIMARY KEY AUTOINCREMENT,", "[ParentId] int NOT NULL,",
         "[Name] varchar(256) NOT NULL COLLATE NOCASE,",
         "[Path] varchar(512) NOT NULL COLLATE NOCASE,", "[CreationTime] datetime NOT NULL,",
         "[LastAccessTime] datetime NOT NULL,", "[LastWriteTime] datetime NOT NULL,",
         "[Attributes] int NOT NULL,", "[FoldersCount] int NOT NULL,", "[FilesCount] int NOT NULL,",
         "[Size] bigint NOT NULL,", "[Comment] text);"},
        {"create table [" + FilesTable(volumeId) + "]",
         "([Id] integer NOT NULL PRIMARY KEY AUTOINCREMENT,", "[ParentId] int NOT NULL,",
         "[Name] varchar(256) NOT NULL COLLATE NOCASE,", "[Ext] varchar(256) COLLATE NOCASE,",
         "[CreationTime] datetime NOT NULL,", "[LastAccessTime] datetime NOT NULL,",
         "[LastWriteTime] datetime NOT NULL,", "[Attributes] int NOT NULL,",
         "[Size] bigint NOT NULL,", "[FileType] int NOT NULL,", "[Comment] blob);"},
        {"create table [" + FilesDataTable(volumeId) + "]",
         "([FileId] integer NOT NULL PRIMARY KEY,", "[DataType] int,", "[Data] blob);"},
        {"create table [" + archives + "]", "([Id] int NOT NULL,", "[ParentId] int NOT NULL,",
         "[ArchiveId] int NOT NULL,", "[Type] int NOT NULL,", "[Path] varchar(512) COLLATE NOCASE,",
         "[Name] varchar(256) NOT NULL COLLATE NOCASE,", "[Ext] varchar(256) COLLATE NOCASE,",
         "[FileTime] datetime NOT NULL,", "[Attributes] int NOT NULL,", "[Size] bigint NOT NULL);"},
        Index(archives, "_p", "ParentId"),
        Index(archives, "_a", "ArchiveId"),
        Index(archives, "_t", "Type"),
    };
}

std::vector<Lines> TalCatalogStatements::IndexVolumeRows(std::int32_t volumeId)
{
    const std::string folders = FoldersTable(volumeId);
    const std::string files = FilesTable(volumeId);
    // Folder indexes come first (four), then file indexes (five); CreateVolumeTables relies on
    // this count and order.
    return {
        Index(folders, "_p", "ParentId"),
        Index(folders, "_n", "Name"),
        Index(folders, "_w", "LastWriteTime"),
        Index(folders, "_s", "Size"),
        Index(files, "_p", "ParentId"),
        Index(files, "_n", "Name"),
        Index(files, "_e", "Ext"),
        Index(files, "_w", "LastWriteTime"),
        Index(files, "_s", "Size"),
    };
}

std::vector<Lines> TalCatalogStatements::DeleteVolume(std::int32_t volumeId)
{
    // Files, FilesData and Archives are dropped before Folders, and the Volumes row is removed
    // last.
    return {{"drop table " + FilesTable(volumeId)},
            {"drop table " + FilesDataTable(volumeId)},
            {"drop table " + ArchivesTable(volumeId)},
            {"drop table " + FoldersTable(volumeId)},
            {"delete from Volumes", "where Id = " + Decimal(volumeId)}};
}

Lines TalCatalogStatements::InsertFolder(std::int32_t volumeId)
{
    // Id is left out so that AUTOINCREMENT assigns it.
    return {"insert into " + FoldersTable(volumeId),
            "(ParentId, Name, Path, CreationTime, LastAccessTime, LastWriteTime, Attributes, "
            "FoldersCount, FilesCount, Size, Comment)",
            "values",
            "(:ParentId, :Name, :Path, :CreationTime, :LastAccessTime, :LastWriteTime, "
            ":Attributes, :FoldersCount, :FilesCount, :Size, :Comment);"};
}

Lines TalCatalogStatements::UpdateFolderTimes(std::int32_t volumeId, std::int32_t folderId)
{
    return {"update " + FoldersTable(volumeId),
            "set CreationTime = :CreationTime, LastAccessTime = :LastAccessTime, "
            "LastWriteTime = :LastWriteTime, Attributes = :Attributes",
            "where Id = " + Decimal(folderId)};
}

Lines TalCatalogStatements::UpdateFolderTotals(std::int32_t volumeId, std::int32_t folderId)
{
    // The folder id is part of the text here, so each folder needs its own statement;
    // UpdateFolderTotalsById binds it instead.
    return {"update " + FoldersTable(volumeId),
            "set FoldersCount = :FoldersCount, FilesCount = :FilesCount, Size = :Size",
            "where Id = " + Decimal(folderId)};
}

Lines TalCatalogStatements::UpdateFolderTotalsById(std::int32_t volumeId)
{
    return {"update " + FoldersTable(volumeId),
            "set FoldersCount = :FoldersCount, FilesCount = :FilesCount, Size = :Size",
            "where Id = :Id"};
}

Lines TalCatalogStatements::InsertFile(std::int32_t volumeId)
{
    return {"insert into " + FilesTable(volumeId),
            "(ParentId, Name, Ext, CreationTime, LastAccessTime, LastWriteTime, Attributes, Size, "
            "FileType, Comment)",
            "values",
            "(:ParentId, :Name, :Ext, :CreationTime, :LastAccessTime, :LastWriteTime, "
            ":Attributes, :Size, :FileType, :Comment);"};
}

Lines TalCatalogStatements::UpdateFileDescription(std::int32_t volumeId, std::int32_t fileId)
{
    // FileType and Comment change in one statement, so neither is updated without the other.
    return {"update " + FilesTable(volumeId), "set FileType = :FileType, Comment = :Comment",
            "where Id = " + Decimal(fileId)};
}

Lines TalCatalogStatements::InsertThumbnail(std::int32_t volumeId)
{
    // FileId is FilesData's primary key, so a second thumbnail for the same file fails the insert.
    return {"insert into " + FilesDataTable(volumeId), "(FileId, DataType, Data)", "values",
            "(:FileId, :DataType, :Data);"};
}

Lines TalCatalogStatements::InsertArchiveEntry(std::int32_t volumeId)
{
    // Archive entries carry their own Id, unlike folders and files, whose Id comes from
    // autoincrement.
    return {"insert into " + ArchivesTable(volumeId),
            "(Id, ParentId, ArchiveId, Type, Path, Name, Ext, FileTime, Attributes, Size)",
            "values",
            "(:Id, :ParentId, :ArchiveId, :Type, :Path, :Name, :Ext, :FileTime, :Attributes, "
            ":Size);"};
}

Lines TalCatalogStatements::UpdateVolumeTotals(std::int32_t volumeId)
{
    return {"update Volumes",
            "set FoldersCount = :FoldersCount, FilesCount = :FilesCount, Size = :Size",
            "where Id = " + Decimal(volumeId)};
}

Lines TalCatalogStatements::UpdateCatalogTotals()
{
    // No where clause: every Status row is updated, which is the catalog's one row.
    return {"update Status", "set VolumesCount = :VolumesCount, FoldersCount = :FoldersCount, "
                             "FilesCount = :FilesCount, Size = :Size"};
}

Lines TalCatalogStatements::RenameCatalog()
{
    // Also without a where clause, as Status holds one row.
    return {"update Status", "set Name = :Name"};
}

Lines TalCatalogStatements::UpdateCatalogComment()
{
    return {"update Status", "set Comment = :Comment"};
}

Lines TalCatalogStatements::UpdateVolumeComment()
{
    return {"update Volumes", "set Comment = :Comment", "where Id = :Id"};
}
