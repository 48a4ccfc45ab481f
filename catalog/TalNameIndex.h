#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TalSQLiteDatabase;

// The name index of a volume, in tables of our own: "NameGrams<N>" holds, for
// each three-byte piece of a name (TalNameGrams), the ascending ids of the rows
// whose name or extension holds it:
//   Key  kind << 21 | piece (integer primary key)
//   Ids  the ids, TalNameGrams::Encode
// Archive entries are listed by the Id of their archive's row in Files<N>:
// Archives<N> has no key of its own that a compact keeps.
// "NameGramsState" has a row per volume whose index agrees with its rows. The
// index is written in the transaction that writes the rows, and triggers on
// the volume's tables delete the state row when any other writer changes a
// name, so a catalog changed elsewhere is searched without the index.
class TalNameIndex
{
  public:
    enum Kind
    {
        FolderNames = 0,
        FileNames = 1,
        FileExts = 2,
        ArchiveNames = 3,
        ArchiveExts = 4,
    };

    static std::string Table(std::int32_t volumeId);
    // Writes the volume's index from its rows, replacing an older one; the
    // caller holds the transaction. keepGoing is asked now and then; when it
    // says no, a TalException ends the building.
    static void Build(TalSQLiteDatabase* database, std::int32_t volumeId,
                      const std::function<bool()>& keepGoing = {});
    // Nothing happens for a volume without an index.
    static void Drop(TalSQLiteDatabase* database, std::int32_t volumeId);
    // Whether the volume has an index that agrees with its rows.
    static bool IsCurrent(TalSQLiteDatabase* database, std::int32_t volumeId);
    // The volumes of the catalog without a current index.
    static std::vector<std::int32_t> Missing(TalSQLiteDatabase* database);

    // The ids (for archive kinds: archive ids) of the rows whose text holds
    // every piece, ascending; the pieces must not be empty.
    static std::vector<std::int32_t> Candidates(TalSQLiteDatabase* database, std::int32_t volumeId,
                                                Kind kind, const std::vector<std::uint32_t>& grams);
};
