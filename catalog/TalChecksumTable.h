#pragma once

#include <cstdint>
#include <string>

class TalSQLiteDatabase;

// The content checksums of one volume live in a table of our own,
// "Checksums<N>", made only when a volume is imported or updated with
// checksums; the volume's four tables never change for it. A row per file:
//   Id        the file's Id in Files<N>
//   Algorithm "XXH3-128"
//   Value     32 lower-case hex digits, as xxhsum -H2 prints the hash
// A catalog or volume without the table simply has no checksums.
class TalChecksumTable
{
  public:
    static constexpr const char* Algorithm = "XXH3-128";

    static std::string Name(std::int32_t volumeId);
    static bool Exists(TalSQLiteDatabase* database, std::int32_t volumeId);
    static bool TableExists(TalSQLiteDatabase* database, const std::string& name);
    // The table and its index on Value; the caller holds the transaction.
    static void Create(TalSQLiteDatabase* database, std::int32_t volumeId);
    // Nothing happens when the volume has no table.
    static void Drop(TalSQLiteDatabase* database, std::int32_t volumeId);
};
