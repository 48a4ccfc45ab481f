#pragma once

#include "catalog/TalCatalogStatements.h"

#include <cstdint>

// The selects the export runs against a catalog file, line by line as the
// other statements (N, the volume id, and every id written in decimal).
class TalExportReads
{
  public:
    using Lines = TalCatalogStatements::Lines;

    static Lines Status();
    static Lines Volume(std::int32_t volumeId);
    static Lines Folder(std::int32_t volumeId, std::int32_t folderId);
    // The folders and the files of a folder (0: the volume's top), by name. The
    // folder is bound as :ParentId, so that one prepared statement serves a
    // whole walk: preparing one for each of 10,000 folders cost more than
    // reading their 200,000 rows.
    static Lines SubFolders(std::int32_t volumeId);
    static Lines Files(std::int32_t volumeId);
    static Lines Thumbnail(std::int32_t volumeId, std::int32_t fileId);
    // The top level of an archive's entries, in stored order.
    static Lines ArchiveTop(std::int32_t volumeId, std::int32_t archiveId);
    // One level of an archive below an entry (0: the top), folders first.
    static Lines ArchiveLevel(std::int32_t volumeId, std::int32_t archiveId, std::int32_t parentId);
};
