/*
 * Reads comments, stored descriptions, thumbnails and original locations from the sample catalog
 * through TalFileListReader on the fixture's connection. Descriptions and thumbnails come back
 * still encoded, so the tests decode them with TalStoredBlob before comparing.
 */
#include "browse/TalFileListReader.h"

#include "browse/TalStoredBlob.h"
#include "storage/TalSQLiteDatabase.h"
#include "tests/support/SampleCatalog.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
class ReaderTest : public testing::Test
{
  protected:
    ReaderTest() : sample(dir) { database.Open(sample.path.c_str()); }

    // Builds an item on the sample disk; as the location test shows, a parent id of 0 places it at
    // the top level.
    VolumeItemInfo Item(std::uint8_t kind, std::int32_t parentId, const std::string& name,
                        const std::string& ext = "")
    {
        VolumeItemInfo item;
        item.VolumeId = sample.disk;
        item.Kind = kind;
        item.ParentId = parentId;
        item.Name = name;
        item.Ext = ext;
        return item;
    }

    TempDir dir;
    SampleCatalog sample;
    TalSQLiteDatabase database{3, 60000};
    TalFileListReader reader{&database};
};
} // namespace

TEST_F(ReaderTest, CommentsAndDescriptions)
{
    EXPECT_EQ(reader.ReadCatalogComment(), "Catalog comment\r\nsecond line");
    EXPECT_EQ(reader.ReadVolumeComment(sample.disk), "Volume comment");
    // A volume without a comment and an unknown id both read as an empty string.
    EXPECT_EQ(reader.ReadVolumeComment(sample.another), "");
    EXPECT_EQ(reader.ReadVolumeComment(999), "");

    const TalFileListReader::StoredDescription notes =
        reader.ReadFileDescription(sample.disk, sample.notes);
    EXPECT_EQ(notes.FileType, 5);
    EXPECT_EQ(TalStoredBlob::DescriptionText(notes.Comment), "first line\r\nsecond line");
    const TalFileListReader::StoredDescription none =
        reader.ReadFileDescription(sample.disk, sample.mp3);
    // A file with no stored description reads as type 0 with an empty comment.
    EXPECT_EQ(none.FileType, 0);
    EXPECT_TRUE(none.Comment.empty());
}

TEST_F(ReaderTest, Thumbnails)
{
    // The thumbnail is written through the sample's own catalog and committed, so that this
    // reader's connection can see it.
    sample.catalog->AddThumbnail(sample.disk, sample.mp3, 2, TalStoredBlob::Compress("JPEG"));
    sample.catalog->Commit();
    const TalFileListReader::StoredThumbnail thumbnail =
        reader.ReadThumbnail(sample.disk, sample.mp3);
    EXPECT_EQ(thumbnail.DataType, 2);
    EXPECT_EQ(TalStoredBlob::Decompress(thumbnail.Data), "JPEG");
    // A file with no thumbnail gives data type 0.
    EXPECT_EQ(reader.ReadThumbnail(sample.disk, sample.ogg).DataType, 0);
}

TEST_F(ReaderTest, OriginalLocation)
{
    // Top level: under the volume's root; below: the parent folder's path and name.
    EXPECT_EQ(reader.OriginalLocationOf(Item(VolumeItemInfo::FileKind, 0, "top", "txt")),
              "/media/disk/top.txt");
    EXPECT_EQ(reader.OriginalLocationOf(Item(VolumeItemInfo::FolderKind, 0, "Music")),
              "/media/disk/Music");
    EXPECT_EQ(reader.OriginalLocationOf(Item(VolumeItemInfo::FileKind, sample.music, "a", "mp3")),
              "/media/disk/Music/a.mp3");
    // When the extension is empty, no dot is appended.
    EXPECT_EQ(reader.OriginalLocationOf(Item(VolumeItemInfo::FileKind, sample.music, "Readme")),
              "/media/disk/Music/Readme");
    EXPECT_EQ(reader.OriginalLocationOf(Item(VolumeItemInfo::FolderKind, sample.music, "Rock")),
              "/media/disk/Music/Rock");
}
