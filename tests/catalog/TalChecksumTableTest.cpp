// The checksum table of a volume: made on demand, indexed by value, and gone
// with its volume.
#include "catalog/TalChecksumTable.h"

#include "catalog/TalCatalogSchema.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteQuery.h"
#include "tests/support/CatalogFile.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
// Prepares and opens a single-value query, then returns the first column of the first row as a
// 64-bit integer.
std::int64_t Count(TalSQLiteDatabase& db, const std::string& sql)
{
    TalSQLiteQuery query(&db);
    query.AddSQL(sql);
    query.Prepare();
    query.Open();
    return query.GetFieldAsInteger64(0);
}

TEST(TalChecksumTable, IsMadeOnDemandAndDroppedWithItsVolumeOnly)
{
    TempDir dir;
    CatalogFile catalog(dir);
    TalSQLiteDatabase& db = catalog.Database();
    const std::int32_t first = catalog.AddVolume("A", 0, 0, 0);
    const std::int32_t second = catalog.AddVolume("B", 0, 0, 0);
    // The table name is "Checksums" followed by the volume id.
    EXPECT_EQ(TalChecksumTable::Name(second), "Checksums2");
    EXPECT_FALSE(TalChecksumTable::Exists(&db, first));
    // Drop is expected not to throw when the table is absent, even with no transaction open.
    TalChecksumTable::Drop(&db, first); // none there: nothing happens

    db.BeginTransaction();
    // Both tables are created in one transaction, so they are committed together.
    TalChecksumTable::Create(&db, first);
    TalChecksumTable::Create(&db, second);
    db.CommitTransaction();
    EXPECT_TRUE(TalChecksumTable::Exists(&db, first));
    // Lookups by value (same content) go through the index.
    EXPECT_EQ(Count(db, "select count(*) from sqlite_master where type = 'index' and "
                        "tbl_name = 'Checksums1' and sql like '%(Value)%'"),
              1);
    {
        TalSQLiteQuery insert(&db);
        // A row with Id 7 and the table's Algorithm constant. The row count checked after the
        // rollback relies on it.
        insert.AddSQL("insert into Checksums1 (Id, Algorithm, Value) values (7, '" +
                      std::string(TalChecksumTable::Algorithm) +
                      "', '99aa06d3014798d86001c324468d497f')");
        insert.ExecSQL();
    }
    // A second row with the same Id must be refused, so Id is unique in the checksum table.
    EXPECT_THROW(
        {
            TalSQLiteQuery duplicate(&db);
            duplicate.AddSQL("insert into Checksums1 (Id, Algorithm, Value) values (7, 'x', 'y')");
            duplicate.ExecSQL();
        },
        TalException);

    // A failed deletion keeps the table; a committed one takes it along.
    db.BeginTransaction();
    // The rolled-back deletion must leave Checksums1 and its single row in place.
    TalCatalogSchema::DeleteVolume(&db, first);
    db.RollbackTransaction();
    EXPECT_EQ(Count(db, "select count(*) from Checksums1"), 1);
    db.BeginTransaction();
    TalCatalogSchema::DeleteVolume(&db, first);
    db.CommitTransaction();
    EXPECT_FALSE(TalChecksumTable::Exists(&db, first));
    // Deleting the first volume must not touch the second volume's checksum table.
    EXPECT_TRUE(TalChecksumTable::Exists(&db, second));
    db.BeginTransaction();
    TalCatalogSchema::DeleteVolume(&db, second);
    db.CommitTransaction();
    // After both volumes are deleted, no schema object whose name starts with Checksums remains.
    EXPECT_EQ(Count(db, "select count(*) from sqlite_master where name like 'Checksums%'"), 0);
}
} // namespace
