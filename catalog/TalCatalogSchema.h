#pragma once

#include <cstdint>
#include <string>

class TalSQLiteDatabase;

// Runs the creating and dropping statements of a catalog on an open
// connection. None of these begins or ends a transaction: the caller holds one
// and rolls it back when a TalException comes out.
class TalCatalogSchema
{
  public:
    // Status, Volumes and the one Status row. An empty comment is stored as NULL.
    static void CreateCatalog(TalSQLiteDatabase* database, const std::string& name,
                              double creationTime, const std::string& comment);
    // The four tables of volume N with their indexes.
    static void CreateVolumeTables(TalSQLiteDatabase* database, std::int32_t volumeId);
    // CreateVolumeTables in two steps: IndexVolumeRows once the rows are in.
    static void CreateVolumeTablesBeforeRows(TalSQLiteDatabase* database, std::int32_t volumeId);
    static void IndexVolumeRows(TalSQLiteDatabase* database, std::int32_t volumeId);
    // Drops the four tables of volume N (and its checksums, where it has
    // them) and removes its Volumes row; the
    // catalog totals are the caller's to recompute.
    static void DeleteVolume(TalSQLiteDatabase* database, std::int32_t volumeId);
};
