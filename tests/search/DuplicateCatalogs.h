#pragma once

#include "tests/support/TempDir.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TestCatalog;

// Two catalogs that hold copies of each other's files:
//   home.qnc "Home": "Disk A" and "Disk B" with checksums, "Old" without;
//   backup.qnc "Backup": "Disk A" (the same name as Home's) with checksums.
// big.iso is on every volume by name and size, but Home's Disk B copy has
// other content; Disk B's renamed.jpg has holiday.jpg's content; NOTES.TXT
// differs from notes.txt only in letter case; empty.txt is on A and B.
struct DuplicateCatalogs
{
    explicit DuplicateCatalogs(const TempDir& dir);

    struct Row
    {
        std::string folder; // empty: top of the volume
        std::string name;
        std::optional<std::string> ext;
        std::int64_t size;
        std::string checksum; // empty: no checksum row
    };
    // Writes a volume (with a checksum table when asked); the Ids of its files
    // in the order given.
    static std::vector<std::int32_t> AddVolume(TestCatalog& catalog, const std::string& name,
                                               const std::string& path, bool checksums,
                                               const std::vector<Row>& rows,
                                               std::int32_t& volumeId);

    std::string home;
    std::string backup;
    // An extra catalog without any checksum table (its volume "Plain").
    std::string plain;
    std::int32_t homeDiskA = 0, homeDiskB = 0, homeOld = 0;
    std::int32_t holidayOnHomeDiskA = 0; // the file's Id
    std::int32_t bigIsoOnHomeDiskB = 0;
    std::int32_t bigIsoOnHomeOld = 0;
};
