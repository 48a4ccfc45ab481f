/*
 * Builds one screen of an archive's contents: a ".." entry that records which folder is listed and
 * where going up leads, plus the reader's entries for that folder, counted as folders and files.
 * Top, Into, Up and Again differ only in the folder Id and parent Id they put in the ".." entry,
 * and Of then reads the rows under that Id. A listed Id of 0 stands for the archive's top level.
 */
#include "browse/TalArchiveListing.h"

#include "browse/TalFileListReader.h"

#include <utility>

// Id is the folder being listed and ParentId is where ".." leads.
ArchivedItemInfo TalArchiveListing::ParentEntry(std::int32_t volumeId, std::int32_t listedFolder,
                                                std::int32_t parentOfListed, std::int32_t archiveId)
{
    ArchivedItemInfo parent;
    parent.IsParentEntry = true;
    parent.VolumeId = volumeId;
    parent.Kind = ArchivedItemInfo::FolderKind;
    parent.Id = listedFolder;
    parent.ParentId = parentOfListed;
    parent.ArchiveId = archiveId;
    parent.Name = "..";
    parent.Attributes = 10000;
    return parent;
}

// Every entry whose kind is not FolderKind counts as a file. The parent is moved in only after the
// reader has used its fields.
TalArchiveListing TalArchiveListing::Of(TalFileListReader& reader, ArchivedItemInfo parent,
                                        const std::string& clause)
{
    TalArchiveListing listing;
    listing.Entries =
        reader.ReadArchiveEntries(parent.VolumeId, parent.ArchiveId, parent.Id, clause);
    for (const ArchivedItemInfo& entry : listing.Entries)
        ++(entry.Kind == ArchivedItemInfo::FolderKind ? listing.Folders : listing.Files);
    listing.Parent = std::move(parent);
    return listing;
}

// Lists the top level (folder 0), and the caller's parentId becomes where ".." leads.
TalArchiveListing TalArchiveListing::Top(TalFileListReader& reader, std::int32_t volumeId,
                                         std::int32_t archiveId, std::int32_t parentId,
                                         const std::string& clause)
{
    return Of(reader, ParentEntry(volumeId, 0, parentId, archiveId), clause);
}

// The chosen folder becomes the listed one, and its own ParentId becomes where ".." leads back.
TalArchiveListing TalArchiveListing::Into(TalFileListReader& reader, const ArchivedItemInfo& folder,
                                          const std::string& clause)
{
    return Of(reader, ParentEntry(folder.VolumeId, folder.Id, folder.ParentId, folder.ArchiveId),
              clause);
}

TalArchiveListing TalArchiveListing::Up(TalFileListReader& reader, const ArchivedItemInfo& parent,
                                        const std::string& clause)
{
    // The folder that becomes listed is the old parent's parent; its own row
    // tells where ".." leads from there (nowhere: the top level).
    const std::int32_t listed = parent.ParentId;
    const auto above =
        reader.ReadArchiveFolderParent(parent.VolumeId, parent.ArchiveId, listed, clause);
    // If the listed folder has no parent row, the top level is listed. For example, an entry with
    // Id 7 and ParentId 3 lists folder 3; if folder 3's row gives 1, the new ".." holds Id 3 and
    // ParentId 1.
    if (!above)
        return Of(reader, ParentEntry(parent.VolumeId, 0, 0, parent.ArchiveId), clause);
    return Of(reader, ParentEntry(parent.VolumeId, listed, *above, parent.ArchiveId), clause);
}

// Lists the same folder again, re-reading where its ".." leads; if no row is found, the top level
// is listed instead.
TalArchiveListing TalArchiveListing::Again(TalFileListReader& reader,
                                           const ArchivedItemInfo& parent,
                                           const std::string& clause)
{
    const auto above =
        reader.ReadArchiveFolderParent(parent.VolumeId, parent.ArchiveId, parent.Id, clause);
    if (!above)
        return Of(reader, ParentEntry(parent.VolumeId, 0, 0, parent.ArchiveId), clause);
    return Of(reader, ParentEntry(parent.VolumeId, parent.Id, *above, parent.ArchiveId), clause);
}
