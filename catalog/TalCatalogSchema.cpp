/*
 * Runs the creation and deletion statement lists from TalCatalogStatements on a connection.
 * Statements run one at a time through a shared query, and transactions are left to the caller.
 */
#include "catalog/TalCatalogSchema.h"

#include "catalog/TalCatalogStatements.h"
#include "catalog/TalChecksumTable.h"
#include "catalog/TalNameIndex.h"
#include "storage/TalSQLiteQuery.h"

#include <vector>

namespace
{
void ExecuteEach(TalSQLiteDatabase* database,
                 const std::vector<TalCatalogStatements::Lines>& statements)
{
    TalSQLiteQuery query(database);
    for (const TalCatalogStatements::Lines& lines : statements)
    {
        // Each statement starts from a cleared query, so one statement's lines do not run on into
        // the next.
        query.Clear();
        TalCatalogStatements::AddTo(query, lines);
        query.ExecSQL();
    }
}
} // namespace

void TalCatalogSchema::CreateCatalog(TalSQLiteDatabase* database, const std::string& name,
                                     double creationTime, const std::string& comment)
{
    // Status must exist before its one row is inserted below.
    ExecuteEach(database,
                {TalCatalogStatements::CreateStatus(), TalCatalogStatements::CreateVolumes()});
    TalSQLiteQuery query(database);
    TalCatalogStatements::AddTo(query, TalCatalogStatements::InsertStatus());
    // The insert has parameters, so it is prepared and bound here instead of going through
    // ExecuteEach.
    query.Prepare();
    query.SetParamAsString("Name", name);
    query.SetParamAsDouble("CreationTime", creationTime);
    if (comment.empty())
        query.SetParamAsNull("Comment");
    else
        query.SetParamAsString("Comment", comment);
    query.ExecSQL();
}

void TalCatalogSchema::CreateVolumeTables(TalSQLiteDatabase* database, std::int32_t volumeId)
{
    ExecuteEach(database, TalCatalogStatements::CreateVolumeTables(volumeId));
}

void TalCatalogSchema::CreateVolumeTablesBeforeRows(TalSQLiteDatabase* database,
                                                    std::int32_t volumeId)
{
    ExecuteEach(database, TalCatalogStatements::CreateVolumeTablesBeforeRows(volumeId));
}

void TalCatalogSchema::IndexVolumeRows(TalSQLiteDatabase* database, std::int32_t volumeId)
{
    ExecuteEach(database, TalCatalogStatements::IndexVolumeRows(volumeId));
}

void TalCatalogSchema::DeleteVolume(TalSQLiteDatabase* database, std::int32_t volumeId)
{
    // The tables and the Volumes row go first; the checksums and the name index are dropped after
    // them.
    ExecuteEach(database, TalCatalogStatements::DeleteVolume(volumeId));
    // Our own table goes with the volume, so a catalog keeps no orphan checksums.
    TalChecksumTable::Drop(database, volumeId);
    TalNameIndex::Drop(database, volumeId);
}
