#pragma once

#include "catalog/TalCatalogStatements.h"

#include <cstdint>
#include <string>
#include <vector>

// The statements of duplicates, single copies and "Find same content", in the
// line-per-AddSQL form of the other catalog statements. A schema argument is
// "main" or the name a catalog was attached under; it is never user text.
class TalDuplicateStatements
{
  public:
    using Lines = TalCatalogStatements::Lines;

    // A volume's files ordered by Name, Ext, Size (names compared as the
    // columns compare: without ASCII case), so that equal ones come one after
    // the other.
    static Lines FilesByNameAndSize(std::int32_t volumeId);
    // Files with a checksum, ordered by Value, then Size.
    static Lines FilesByChecksum(std::int32_t volumeId);
    // Path and Name of the folder bound as :Id.
    static Lines FolderPath(std::int32_t volumeId, const std::string& schema = "main");
    // The names of the checksum tables in a catalog.
    static Lines ChecksumTables(const std::string& schema);
    // Lets reads of a whole volume map the file instead of copying its pages
    // through a small cache: ordered scans jump around the Files table.
    static Lines MapForReading();
    // Binds :File.
    static Lines Attach(const std::string& schema);

    struct VolumeTable
    {
        std::string schema;
        std::int32_t volumeId = 0;
        bool checksums = false;
    };
    // Files of volume `own` found on none of `others`: matched by checksum
    // where both volumes have checksums (and the file has one), else by Name,
    // Ext and Size.
    static Lines SingleCopies(const VolumeTable& own, const std::vector<VolumeTable>& others);

    // The checksum of the file bound as :Id.
    static Lines ChecksumOfFile(std::int32_t volumeId);
    // The files of a volume whose checksum is :Value, with the columns the
    // search's file statement gives (ParentName, ParentPath).
    static Lines FilesWithChecksum(std::int32_t volumeId);
};
