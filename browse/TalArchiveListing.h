#pragma once

#include "core/ArchivedItemInfo.h"

#include <cstdint>
#include <string>
#include <vector>

class TalFileListReader;

// One folder of a catalogued archive as the archive list shows it: the parent
// entry ".." first, then the folder's entries. The parent entry carries the
// listed folder (Id, 0 at the top level), that folder's own parent
// (ParentId) and the archive file (ArchiveId), which is all the navigation
// needs.
struct TalArchiveListing
{
    ArchivedItemInfo Parent;
    std::vector<ArchivedItemInfo> Entries;
    std::int64_t Folders = 0;
    std::int64_t Files = 0;

    static ArchivedItemInfo ParentEntry(std::int32_t volumeId, std::int32_t listedFolder,
                                        std::int32_t parentOfListed, std::int32_t archiveId);

    // The top level of an archive; parentId is what the parent entry keeps
    // as ParentId there. Entries is empty when the archive's list was not
    // catalogued.
    static TalArchiveListing Top(TalFileListReader& reader, std::int32_t volumeId,
                                 std::int32_t archiveId, std::int32_t parentId,
                                 const std::string& clause);
    // Into a folder entry.
    static TalArchiveListing Into(TalFileListReader& reader, const ArchivedItemInfo& folder,
                                  const std::string& clause);
    // One level up from the listing headed by parent (whose Id is not 0).
    static TalArchiveListing Up(TalFileListReader& reader, const ArchivedItemInfo& parent,
                                const std::string& clause);
    // The listing headed by parent again, in a new order.
    static TalArchiveListing Again(TalFileListReader& reader, const ArchivedItemInfo& parent,
                                   const std::string& clause);

  private:
    static TalArchiveListing Of(TalFileListReader& reader, ArchivedItemInfo parent,
                                const std::string& clause);
};
