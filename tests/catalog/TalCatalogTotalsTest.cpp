/*
 * Tests that TalCatalogTotals::Recompute sums the counters of the remaining volumes and stores
 * them in the Status row. Both its return value and the row read back are compared. StoredTotals
 * reads the Status row, and RecomputeInTransaction wraps Recompute in a committed transaction.
 */
#include "catalog/TalCatalogTotals.h"

#include "catalog/TalCatalogSchema.h"
#include "catalog/TalCatalogStatements.h"
#include "storage/TalSQLiteQuery.h"
#include "tests/support/CatalogFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
TalCatalogTotals StoredTotals(TalSQLiteDatabase& database)
{
    TalSQLiteQuery query(&database);
    TalCatalogStatements::AddTo(query, TalCatalogStatements::SelectStatus());
    query.Open();
    // The braced values must follow TalCatalogTotals' field order: volumes, folders, files, size.
    return {query.GetFieldAsInteger("VolumesCount"), query.GetFieldAsInteger64("FoldersCount"),
            query.GetFieldAsInteger64("FilesCount"), query.GetFieldAsInteger64("Size")};
}

TalCatalogTotals RecomputeInTransaction(TalSQLiteDatabase& database)
{
    database.BeginTransaction();
    const TalCatalogTotals totals = TalCatalogTotals::Recompute(&database);
    database.CommitTransaction();
    return totals;
}
} // namespace

TEST(TalCatalogTotalsTest, SumsEveryVolumeInSixtyFourBits)
{
    TempDir dir;
    CatalogFile catalog(dir);
    // Counters near the 32-bit limit: their sums only fit in 64 bits.
    catalog.AddVolume("A", 2000000000, 2000000000, 3000000000LL);
    catalog.AddVolume("B", 2000000000, 2000000001, 4000000000LL);
    catalog.AddVolume("C", 1, 2, 3);

    // Folders: 2000000000 + 2000000000 + 1 = 4000000001. Files: 2000000000 + 2000000001 + 2 =
    // 4000000003. Size: 3000000000 + 4000000000 + 3 = 7000000003.
    const TalCatalogTotals expected{3, 4000000001LL, 4000000003LL, 7000000003LL};
    EXPECT_EQ(RecomputeInTransaction(catalog.Database()), expected);
    EXPECT_EQ(StoredTotals(catalog.Database()), expected);
}

TEST(TalCatalogTotalsTest, FollowTheVolumesLeftAfterDeletions)
{
    TempDir dir;
    CatalogFile catalog(dir);
    TalSQLiteDatabase& db = catalog.Database();
    const std::int32_t first = catalog.AddVolume("A", 1, 2, 10);
    const std::int32_t second = catalog.AddVolume("B", 3, 4, 2000);
    RecomputeInTransaction(db);

    db.BeginTransaction();
    TalCatalogSchema::DeleteVolume(&db, first);
    db.CommitTransaction();
    RecomputeInTransaction(db);
    // With A deleted, only B's counters 3, 4 and 2000 remain.
    EXPECT_EQ(StoredTotals(db), (TalCatalogTotals{1, 3, 4, 2000}));

    db.BeginTransaction();
    TalCatalogSchema::DeleteVolume(&db, second);
    db.CommitTransaction();
    RecomputeInTransaction(db);
    // With no volumes left, the stored totals equal a value-initialised TalCatalogTotals.
    EXPECT_EQ(StoredTotals(db), TalCatalogTotals{});
}
