/*
 * Checks what the catalog tree loader puts below a volume or folder node. Subfolders sorted by
 * name come first, then the files of that place that have catalogued entries or disc-image
 * extensions, each with its caption, picture index and kind, and none marked loaded. The tests
 * also pin the volume picture indices and the accepted disc-image extensions. Finally, they check
 * that dropping Archives1 makes ReadChildren raise while ReadFolders still returns the folders.
 */
#include "browse/TalCatalogTreeLoader.h"

#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "tests/support/SampleCatalog.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
// Only kind, Id and volume are filled; every other field keeps its default.
CatalogItemInfo Node(CatalogNodeKind kind, std::int32_t id, std::int32_t volumeId)
{
    CatalogItemInfo node;
    node.Kind = kind;
    node.Id = id;
    node.VolumeId = volumeId;
    return node;
}
} // namespace

TEST(TalCatalogTreeLoader, FoldersThenArchivesWithTheirPictures)
{
    TempDir dir;
    SampleCatalog sample(dir);
    // An archive stored without extension, listed twice in the entries table.
    const TestCatalog::Entry x{.id = 1, .name = "x"};
    // Giving top.txt an entry is what makes it appear as the last child of the volume root.
    sample.catalog->AddEntry(sample.disk, sample.top, x);
    const std::int32_t bare = sample.catalog->AddFile(sample.disk, {.name = "bundle"});
    sample.catalog->AddEntry(sample.disk, bare, x);
    // bundle gets two entries, but it must still show up only once below.
    sample.catalog->AddEntry(sample.disk, bare, {.id = 2, .name = "y"});
    const std::int32_t image =
        sample.catalog->AddFile(sample.disk, {.name = "cd", .ext = " Iso9660 "});
    sample.catalog->AddEntry(sample.disk, image, x);
    sample.catalog->Commit();

    TalSQLiteDatabase database(3, 60000);
    database.Open(sample.path.c_str());
    TalCatalogTreeLoader loader(&database);

    // Below the volume: folders by name, then the archives of the root.
    const auto root = loader.ReadChildren(Node(CatalogNodeKind::Volume, sample.disk, sample.disk));
    // The five children are Docs, Music, bundle., cd. Iso9660 and top.txt, in that order.
    ASSERT_EQ(root.size(), 5u);
    EXPECT_EQ(root[0].Caption, "Docs");
    EXPECT_EQ(root[0].Image, TalCatalogTreeLoader::FolderImage);
    EXPECT_EQ(root[0].Info.Kind, CatalogNodeKind::Folder);
    EXPECT_EQ(root[0].Info.Id, sample.docs);
    EXPECT_EQ(root[0].Info.VolumeId, sample.disk);
    // Children start unloaded, so their own children are read only when asked for.
    EXPECT_FALSE(root[0].Info.Loaded);
    EXPECT_EQ(root[1].Caption, "Music");
    EXPECT_EQ(root[2].Caption, "bundle."); // no extension: the full stop stays
    EXPECT_EQ(root[2].Info.Kind, CatalogNodeKind::Archive);
    EXPECT_EQ(root[2].Image, TalCatalogTreeLoader::ArchiveImage);
    EXPECT_EQ(root[2].Info.Id, bare);
    EXPECT_EQ(root[3].Caption, "cd. Iso9660 ");
    EXPECT_EQ(root[3].Info.Kind, CatalogNodeKind::DiscImage);
    EXPECT_EQ(root[3].Image, TalCatalogTreeLoader::DiscImageImage);
    EXPECT_EQ(root[4].Caption, "top.txt");

    // Below a folder: its own archives only.
    const auto docs = loader.ReadChildren(Node(CatalogNodeKind::Folder, sample.docs, sample.disk));
    // Docs has no subfolders here, so only its two files appear.
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0].Caption, "backup.zip");
    EXPECT_EQ(docs[0].Info.Kind, CatalogNodeKind::Archive);
    EXPECT_EQ(docs[1].Caption, "disc.ISO");
    EXPECT_EQ(docs[1].Info.Kind, CatalogNodeKind::DiscImage);

    const auto music =
        loader.ReadChildren(Node(CatalogNodeKind::Folder, sample.music, sample.disk));
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].Caption, "Rock");
    EXPECT_TRUE(
        loader.ReadChildren(Node(CatalogNodeKind::Folder, sample.rock, sample.disk)).empty());
}

TEST(TalCatalogTreeLoader, VolumeImagesAndDiscImageExtensions)
{
    // The pictures follow 2n+2: volume types 0 to 3 map to 2, 4, 6 and 8.
    EXPECT_EQ(TalCatalogTreeLoader::VolumeImage(0), 2);
    EXPECT_EQ(TalCatalogTreeLoader::VolumeImage(1), 4);
    EXPECT_EQ(TalCatalogTreeLoader::VolumeImage(2), 6);
    EXPECT_EQ(TalCatalogTreeLoader::VolumeImage(3), 8);
    // The check ignores case and surrounding spaces, and accepts both iso and iso9660.
    for (const char* ext : {"iso", "ISO", " iso9660 ", "Iso9660"})
        EXPECT_TRUE(TalCatalogTreeLoader::IsDiscImage(ext)) << ext;
    // Empty, inner-space, suffixed and other extensions are rejected.
    for (const char* ext : {"", "img", "iso1", "zip", "i so"})
        EXPECT_FALSE(TalCatalogTreeLoader::IsDiscImage(ext)) << ext;
}

TEST(TalCatalogTreeLoader, MissingTablesRaiseBeforeAnythingIsReturned)
{
    TempDir dir;
    SampleCatalog sample(dir);
    TalSQLiteDatabase database(3, 60000);
    database.Open(sample.path.c_str());
    database.BeginTransaction();
    TalSQLiteQuery drop(&database);
    drop.AddSQL("drop table Archives1");
    drop.ExecSQL();
    database.CommitTransaction();
    TalCatalogTreeLoader loader(&database);
    const CatalogItemInfo volume = Node(CatalogNodeKind::Volume, sample.disk, sample.disk);
    // ReadFolders still returns Docs and Music, while ReadChildren throws instead of returning
    // only those folders.
    EXPECT_EQ(loader.ReadFolders(volume).size(), 2u);
    EXPECT_THROW(loader.ReadChildren(volume), TalException);
}
