/*
 * Names, finds, creates and drops the per-volume checksum table. Exists and TableExists look up
 * the name in sqlite_master, with the name bound as a parameter.
 */
#include "catalog/TalChecksumTable.h"

#include "catalog/TalChecksumStatements.h"
#include "storage/TalSQLiteQuery.h"

std::string TalChecksumTable::Name(std::int32_t volumeId)
{
    // Volume 7 gives "Checksums7". Every other statement builds the table name from this.
    return "Checksums" + std::to_string(volumeId);
}

bool TalChecksumTable::Exists(TalSQLiteDatabase* database, std::int32_t volumeId)
{
    return TableExists(database, Name(volumeId));
}

bool TalChecksumTable::TableExists(TalSQLiteDatabase* database, const std::string& name)
{
    TalSQLiteQuery query(database);
    query.AddSQL(TalChecksumStatements::TableNamed());
    query.Prepare();
    query.SetParamAsString("Name", name);
    query.Open();
    // count(*) always returns exactly one row, so column 0 is read without checking Eof.
    return query.GetFieldAsInteger(0) > 0;
}

void TalChecksumTable::Create(TalSQLiteDatabase* database, std::int32_t volumeId)
{
    const std::string table = Name(volumeId);
    TalSQLiteQuery query(database);
    query.AddSQL("create table " + table +
                 " (Id integer primary key, Algorithm text not null, Value text not null)");
    query.ExecSQL();
    // Clear empties the query text; without it the index statement would be added after the create
    // statement.
    query.Clear();
    // Volume 7 gives the index "Checksums7_Value" on "Checksums7".
    query.AddSQL("create index " + table + "_Value on " + table + " (Value)");
    query.ExecSQL();
}

void TalChecksumTable::Drop(TalSQLiteDatabase* database, std::int32_t volumeId)
{
    TalSQLiteQuery query(database);
    query.AddSQL("drop table if exists " + Name(volumeId));
    query.ExecSQL();
}
