#pragma once

#include "catalog/TalCatalogStatements.h"

#include <cstdint>
#include <string>
#include <vector>

// The statements that update a volume in place. The volume's four tables are
// set aside under other names (their indexes dropped, so that the new tables
// get them under their own names), the walk writes new tables exactly as an
// import does, rows of unchanged files are copied from the set-aside ones, and
// those are dropped before the commit.
class TalVolumeUpdateStatements
{
  public:
    using Lines = TalCatalogStatements::Lines;

    // Drops the twelve indexes and renames the four tables, in that order.
    static std::vector<Lines> SetAside(std::int32_t volumeId);
    // An index on the set-aside entries by archive, for the copies.
    static Lines IndexSetAsideArchives(std::int32_t volumeId);
    static std::vector<Lines> DropSetAside(std::int32_t volumeId);

    // Reads of the set-aside tables.
    static Lines SetAsideFolders(std::int32_t volumeId);
    static Lines SetAsideFiles(std::int32_t volumeId);
    static Lines SetAsideThumbnailIds(std::int32_t volumeId);
    static Lines SetAsideArchiveIds(std::int32_t volumeId);

    // Bound with :FileId and :OldId.
    static Lines CopyThumbnail(std::int32_t volumeId);
    // Bound with :ArchiveId and :OldId; the entries keep their order.
    static Lines CopyArchiveEntries(std::int32_t volumeId);

    // What a new import would write into the Volumes row besides its name,
    // comment and creation time, bound with :Type, :Serial and :Path.
    static Lines UpdateVolume(std::int32_t volumeId);

    // The connection's page cache: read, and set in KiB. The update reads the
    // old tables while it writes the new ones; a cache that holds both spares
    // reading their pages again and again from the file.
    static Lines CacheSize();
    static Lines SetCacheSize(std::int64_t kibibytes);
    // What the cache holds during an update, at most.
    static constexpr std::int64_t UpdateCacheKibibytes = 65536;
    // Back to what was read; a negative value is in KiB, a positive one in pages.
    static Lines RestoreCacheSize(std::int64_t value);

    // The connection's secure delete (Debian builds SQLite with it on: every
    // freed page is overwritten): read, and set to a value read before.
    static Lines SecureDelete();
    static Lines SetSecureDelete(std::int64_t value);

    static std::string SetAsideName(const std::string& table);
};
