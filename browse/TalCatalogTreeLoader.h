#pragma once

#include "browse/CatalogItemInfo.h"

#include <string>
#include <vector>

class TalSQLiteDatabase;

// What the catalog tree reads below a volume or folder when the level above
// is expanded: its sub-folders by name, then the catalogued archives stored
// in it. Failures raise TalException.
class TalCatalogTreeLoader
{
  public:
    // Indexes in the tree's image list; each is followed by its "open" picture.
    static constexpr int CatalogImage = 0;
    static constexpr int FolderImage = 10;
    static constexpr int ArchiveImage = 12;
    static constexpr int DiscImageImage = 14;
    static constexpr int ImageCount = 16;
    static int VolumeImage(int driveType) { return driveType * 2 + 2; }

    // "iso" and "iso9660", whatever the case and surrounding blanks.
    static bool IsDiscImage(const std::string& extension);

    struct Node
    {
        std::string Caption;
        CatalogItemInfo Info;
        int Image = 0;
    };

    explicit TalCatalogTreeLoader(TalSQLiteDatabase* catalogDatabase);

    // The children of a volume or folder node: folders first, then archives.
    // Both statements run before anything is returned, so a failure leaves
    // nothing half read.
    std::vector<Node> ReadChildren(const CatalogItemInfo& parent);

    std::vector<Node> ReadFolders(const CatalogItemInfo& parent);
    std::vector<Node> ReadArchives(const CatalogItemInfo& parent);

  private:
    TalSQLiteDatabase* _m_Database;
};
