#pragma once

#include "browse/TalFileListOrder.h"
#include "core/ArchivedItemInfo.h"
#include "core/VolumeItemInfo.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TalSQLiteDatabase;

// The statements behind the file lists and the description panel, on the
// catalog connection. Whole rows are selected and read by column name; every
// failure raises TalException. Order clauses come from TalFileListOrder.
class TalFileListReader
{
  public:
    using ItemSink = std::function<void(VolumeItemInfo& item)>;

    struct Counts
    {
        std::int64_t Folders = 0;
        std::int64_t Files = 0;
    };

    // A file's stored description: the compressed blob and its class.
    struct StoredDescription
    {
        std::int32_t FileType = 0;
        std::string Comment; // compressed; empty when none is stored
    };

    // A file's thumbnail: DataType 0 when the file has none.
    struct StoredThumbnail
    {
        std::int32_t DataType = 0;
        std::string Data; // compressed picture file
    };

    explicit TalFileListReader(TalSQLiteDatabase* catalogDatabase);

    // The volumes of the open catalog by name, one item each.
    void ReadVolumes(const ItemSink& sink,
                     const std::string& clause = TalFileListOrder::InitialVolumes);

    // The folders, then the files directly inside a volume's root (inRoot) or
    // inside the folder folderId, each in its own order.
    Counts ReadFolderContents(std::int32_t volumeId, bool inRoot, std::int32_t folderId,
                              const std::string& foldersClause, const std::string& filesClause,
                              const ItemSink& sink);

    // The entries of one archive folder (0: the archive's top level).
    std::vector<ArchivedItemInfo> ReadArchiveEntries(std::int32_t volumeId, std::int32_t archiveId,
                                                     std::int32_t parentId,
                                                     const std::string& clause);
    // The ParentId of the archive folder entry id, none when there is no such row.
    std::optional<std::int32_t> ReadArchiveFolderParent(std::int32_t volumeId,
                                                        std::int32_t archiveId, std::int32_t id,
                                                        const std::string& clause);

    StoredDescription ReadFileDescription(std::int32_t volumeId, std::int32_t fileId);
    StoredThumbnail ReadThumbnail(std::int32_t volumeId, std::int32_t fileId);
    // Comments of the catalog (its Status row) and of a volume: plain text,
    // empty when there is none or no row.
    std::string ReadCatalogComment();
    std::string ReadVolumeComment(std::int32_t volumeId);

    // Where a listed folder or file lies on disk: the volume's root for a top
    // level item, else the parent folder's path and name, then the item's name.
    std::string OriginalLocationOf(const VolumeItemInfo& item);

  private:
    TalSQLiteDatabase* _m_Database;
};
