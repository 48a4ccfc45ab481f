#pragma once

#include "catalog/TalCatalogStatements.h"

#include <cstdint>
#include <string>

// The select texts that browsing, searching, the tree and the command line run
// against a catalog file, in the same line-per-AddSQL form as the writes.
// A clause argument is an extra condition or an "order by" line made by the
// caller from its own settings; it is appended as given.
class TalCatalogReads
{
  public:
    using Lines = TalCatalogStatements::Lines;

    static Lines VolumesByName();
    // clause: an order clause of the file list (" order by ...").
    static Lines Volumes(const std::string& clause);
    static Lines Volume(std::int32_t volumeId);
    // Bound with :Name.
    static Lines VolumeNamed();

    static Lines Folder(std::int32_t volumeId, std::int32_t folderId);
    // Folders or files of a folder (parent 0: the volume's top level).
    static Lines FoldersIn(std::int32_t volumeId, std::int32_t parentId, const std::string& clause);
    static Lines FilesIn(std::int32_t volumeId, std::int32_t parentId, const std::string& clause);
    // The catalog tree: sub-folders by name, and the archive files of a folder.
    static Lines TreeFolders(std::int32_t volumeId, std::int32_t parentId);
    static Lines TreeArchives(std::int32_t volumeId, std::int32_t parentId);

    static Lines File(std::int32_t volumeId, std::int32_t fileId);
    static Lines FileData(std::int32_t volumeId, std::int32_t fileId);

    // Entries of one archive below an archive folder (0: the archive's top).
    static Lines ArchiveEntries(std::int32_t volumeId, std::int32_t archiveId,
                                std::int32_t parentId, const std::string& clause);
    static Lines ArchiveEntry(std::int32_t volumeId, std::int32_t archiveId, std::int32_t id,
                              const std::string& clause);
};
