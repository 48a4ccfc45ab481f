/*
 * Sums every Volumes row into one set of catalog totals and stores them in the Status row. Count
 * reads the rows and Write binds the four counters into the update. Recompute runs the two in that
 * order on one database, so the stored totals always come from a fresh count. They are never
 * adjusted by differences.
 */
#include "catalog/TalCatalogTotals.h"

#include "catalog/TalCatalogStatements.h"
#include "storage/TalSQLiteQuery.h"

TalCatalogTotals TalCatalogTotals::Count(TalSQLiteDatabase* database)
{
    TalCatalogTotals totals;
    TalSQLiteQuery query(database);
    TalCatalogStatements::AddTo(query, TalCatalogStatements::SelectVolumes());
    query.Open();
    // Next leaves the row in place when SQLite reports busy; count each row once.
    std::int32_t lastCounted = 0;
    while (!query.Eof())
    {
        if (query.GetRecNo() != lastCounted)
        {
            lastCounted = query.GetRecNo();
            ++totals.VolumesCount;
            // Each row's counters are added in 64 bits, so many large volumes do not wrap the sum.
            totals.FoldersCount += query.GetFieldAsInteger64("FoldersCount");
            totals.FilesCount += query.GetFieldAsInteger64("FilesCount");
            totals.Size += query.GetFieldAsInteger64("Size");
        }
        query.Next();
    }
    return totals;
}

void TalCatalogTotals::Write(TalSQLiteDatabase* database) const
{
    TalSQLiteQuery query(database);
    TalCatalogStatements::AddTo(query, TalCatalogStatements::UpdateCatalogTotals());
    // The update is prepared before its named parameters are bound.
    query.Prepare();
    query.SetParamAsInteger("VolumesCount", VolumesCount);
    query.SetParamAsInteger64("FoldersCount", FoldersCount);
    query.SetParamAsInteger64("FilesCount", FilesCount);
    query.SetParamAsInteger64("Size", Size);
    query.ExecSQL();
}

TalCatalogTotals TalCatalogTotals::Recompute(TalSQLiteDatabase* database)
{
    // Both steps use the caller's database and transaction, so the totals that are returned are
    // the ones that were written.
    const TalCatalogTotals totals = Count(database);
    totals.Write(database);
    return totals;
}
