#pragma once

#include <cstdint>

class TalSQLiteDatabase;

// The catalog counters kept in Status, always recomputed from every Volumes
// row, never adjusted by differences. Caller holds the transaction.
struct TalCatalogTotals
{
    std::int32_t VolumesCount = 0;
    std::int64_t FoldersCount = 0;
    std::int64_t FilesCount = 0;
    std::int64_t Size = 0;

    // Counts the Volumes rows and sums their counters in 64 bits.
    static TalCatalogTotals Count(TalSQLiteDatabase* database);
    // Writes the counters into the Status row.
    void Write(TalSQLiteDatabase* database) const;
    // Count, then Write; returns what was written.
    static TalCatalogTotals Recompute(TalSQLiteDatabase* database);

    bool operator==(const TalCatalogTotals&) const = default;
};
