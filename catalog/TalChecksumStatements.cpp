/*
 * Builds the SQL text for a volume's checksum table and for the copy of that table an update sets
 * aside. The update runs these statements: it drops the value index, renames the table to its
 * set-aside name, fills a new table by copying values by file id, and then drops the old table.
 * Verify reads RecordedFolders and RecordedFiles. Every table name is put in brackets. The
 * algorithm is written into the text as a literal instead of being bound.
 */
#include "catalog/TalChecksumStatements.h"

#include "catalog/TalCatalogStatements.h"
#include "catalog/TalChecksumTable.h"
#include "catalog/TalVolumeUpdateStatements.h"

namespace
{
std::string Bracketed(const std::string& name)
{
    // Square brackets quote the name for SQLite, so "Checksums7" becomes "[Checksums7]".
    return "[" + name + "]";
}

std::string AlgorithmText()
{
    // The algorithm constant becomes a quoted SQL literal. Each inserted row records it, and
    // SetAsideIds returns only the old rows of that algorithm.
    return std::string("'") + TalChecksumTable::Algorithm + "'";
}
} // namespace

std::string TalChecksumStatements::SetAsideName(std::int32_t volumeId)
{
    return TalVolumeUpdateStatements::SetAsideName(TalChecksumTable::Name(volumeId));
}

std::string TalChecksumStatements::TableNamed()
{
    return "select count(*) from sqlite_master where type = 'table' and name = :Name";
}

std::string TalChecksumStatements::Insert(std::int32_t volumeId)
{
    return "insert into " + Bracketed(TalChecksumTable::Name(volumeId)) +
           " (Id, Algorithm, Value) values (:Id, " + AlgorithmText() + ", :Value)";
}

std::string TalChecksumStatements::CopyFromSetAside(std::int32_t volumeId)
{
    // When :OldId has no row, both subqueries give NULL, and the not null columns of a table made
    // by TalChecksumTable::Create refuse the insert.
    const std::string old = Bracketed(SetAsideName(volumeId));
    return "insert into " + Bracketed(TalChecksumTable::Name(volumeId)) +
           " (Id, Algorithm, Value) values (:Id, (select Algorithm from " + old +
           " where Id = :OldId), (select Value from " + old + " where Id = :OldId))";
}

std::string TalChecksumStatements::SetAsideIds(std::int32_t volumeId)
{
    return "select Id from " + Bracketed(SetAsideName(volumeId)) +
           " where Algorithm = " + AlgorithmText();
}

std::string TalChecksumStatements::DropValueIndex(std::int32_t volumeId)
{
    // Volume 7 gives "[Checksums7_Value]", the name TalChecksumTable::Create gives the index.
    return "drop index if exists " + Bracketed(TalChecksumTable::Name(volumeId) + "_Value");
}

std::string TalChecksumStatements::RenameToSetAside(std::int32_t volumeId)
{
    return "alter table " + Bracketed(TalChecksumTable::Name(volumeId)) + " rename to " +
           Bracketed(SetAsideName(volumeId));
}

std::string TalChecksumStatements::DropSetAside(std::int32_t volumeId)
{
    return "drop table if exists " + Bracketed(SetAsideName(volumeId));
}

std::string TalChecksumStatements::RecordedFolders(std::int32_t volumeId)
{
    return "select Id, ParentId, Name from " + TalCatalogStatements::FoldersTable(volumeId) +
           " order by Id";
}

std::string TalChecksumStatements::RecordedFiles(std::int32_t volumeId, bool checksums)
{
    const std::string files = TalCatalogStatements::FilesTable(volumeId) + " f";
    // A literal null holds the sixth column, so the caller reads the same columns with or without
    // checksums.
    if (!checksums)
        return "select f.ParentId, f.Name, f.Ext, f.Size, f.LastWriteTime, null from " + files;
    // The left join keeps files that have no checksum row, and their Value comes back as NULL.
    return "select f.ParentId, f.Name, f.Ext, f.Size, f.LastWriteTime, c.Value from " + files +
           " left join " + Bracketed(TalChecksumTable::Name(volumeId)) + " c on c.Id = f.Id";
}
