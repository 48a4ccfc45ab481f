/*
 * Tests the property pages: the static text helpers for serials, drive types, systems, versions
 * and file sizes, and the catalog, volume, folder and file pages read from the sample catalog plus
 * a copied master database. The page readers turn every value into display text with the fixture's
 * date format. When a row is missing or a statement fails, they fall back to fixed reset texts,
 * and only failures are reported through MessageRecorder. Comment saving is checked to write in
 * its own transaction and to leave none open when a trigger aborts it.
 */
#include "browse/TalProperties.h"

#include "browse/TalStoredBlob.h"
#include "storage/TalSQLiteDatabase.h"
#include "tests/support/MasterDatabase.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/SampleCatalog.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// Date pattern with quoted separators, used by every page built in these tests.
constexpr const char* Format = "yyyy'-'mm'-'dd hh':'nn':'ss";

// The sample catalog open on a catalog connection, with master.db3 beside it.
class TalPropertiesTest : public testing::Test
{
  protected:
    // The sample's writer is committed and released first, so the catalog connection opened next
    // sees its rows; master reads a copy placed in the same temporary folder.
    void SetUp() override
    {
        sample.catalog->Commit();
        sample.catalog.reset();
        catalog.Open(sample.path.c_str());
        master.Open(CopyMasterDatabase(dir).c_str());
    }

    // A fresh TalProperties is built on each call, over the two fixture connections.
    TalProperties Properties() { return TalProperties(&catalog, &master, Format); }

    std::vector<std::string> Errors() const
    {
        std::vector<std::string> texts;
        for (const auto& message : messages.Messages)
            texts.push_back(message.text);
        return texts;
    }

    TempDir dir;
    // Declared after dir, which must already exist when the sample creates its catalog inside it.
    SampleCatalog sample{dir};
    TalSQLiteDatabase catalog{TalSQLiteDatabase::LeaveThreadingAsIs, 1000};
    TalSQLiteDatabase master{TalSQLiteDatabase::SingleThread, 1000};
    MessageRecorder messages;
};
} // namespace

TEST(TalPropertiesTextTest, SerialsTypesSystemsAndVersions)
{
    const struct
    {
        std::int32_t serial;
        const char* text;
    } serials[] = {{0, "0000-0000"},
                   {-1, "FFFF-FFFF"},
                   {0x1A2B3C4D, "1A2B-3C4D"},
                   {INT_MIN, "8000-0000"},
                   {0x0000ABCD, "0000-ABCD"}};
    // The serial is shown as two groups of four hex digits of its 32 bits, so -1 gives FFFF-FFFF
    // and INT_MIN gives 8000-0000.
    for (const auto& s : serials)
        EXPECT_EQ(TalProperties::SerialText(s.serial), s.text) << s.serial;

    EXPECT_EQ(TalProperties::DriveTypeText(0), "Removable media");
    EXPECT_EQ(TalProperties::DriveTypeText(1), "Fixed disk");
    EXPECT_EQ(TalProperties::DriveTypeText(2), "Network disk");
    EXPECT_EQ(TalProperties::DriveTypeText(3), "Optical media");
    // Type 9, outside the named types, reads as "Fixed disk", the same as 1.
    EXPECT_EQ(TalProperties::DriveTypeText(9), "Fixed disk");
    EXPECT_EQ(TalProperties::OsText(1), "Windows");
    EXPECT_EQ(TalProperties::OsText(2), "Linux");
    EXPECT_EQ(TalProperties::OsText(0), "Unknown");
    EXPECT_EQ(TalProperties::OsText(3), "Unknown");
    // Whole versions print without a decimal part, while 1.5 prints as is.
    EXPECT_EQ(TalProperties::VersionText(1), "1");
    EXPECT_EQ(TalProperties::VersionText(1.5), "1.5");
    EXPECT_EQ(TalProperties::BytesText(0), "0 bytes");
}

TEST(TalPropertiesTextTest, ACatalogFileOverFourGibibytesShowsItsWholeSize)
{
    TempDir dir;
    const std::string file = dir.File("big.qnc");
    // Creates an empty file, which resize_file then grows to 5368709127 bytes, more than 32 bits
    // can hold.
    std::ofstream(file).close();
    // Sparse: the size without the disk space.
    std::filesystem::resize_file(file, 5368709120ULL + 7);
    EXPECT_EQ(TalProperties::FileSizeText(file), "5368709127 bytes");
    // A missing path and a folder both give "0", with no unit.
    EXPECT_EQ(TalProperties::FileSizeText(dir.File("missing.qnc")), "0");
    EXPECT_EQ(TalProperties::FileSizeText(dir.Path().string()), "0"); // a folder
}

TEST_F(TalPropertiesTest, CatalogPage)
{
    // The counts and size are set above 32 bits, so the page must keep their full values in its
    // texts.
    RunSQL(sample.path, "update Status set VolumesCount = 2, FoldersCount = 5000000000,"
                        " FilesCount = 9, Size = 6000000000, Os = 1");
    const TalProperties::CatalogPage page = Properties().ReadCatalog(sample.path);
    EXPECT_EQ(page.Name, "Disks");
    EXPECT_EQ(page.CatalogPath, sample.path);
    EXPECT_EQ(page.CreationTime, "2009-07-06 12:00:00");
    EXPECT_EQ(page.Version, "1");
    EXPECT_EQ(page.OperatingSystem, "Windows");
    EXPECT_EQ(page.VolumesCount, "2");
    EXPECT_EQ(page.FoldersCount, "5000000000");
    EXPECT_EQ(page.FilesCount, "9");
    EXPECT_EQ(page.TotalSize, "6000000000 bytes");
    // The file size text is the file's actual size on disk followed by " bytes".
    EXPECT_EQ(page.CatalogFileSize,
              std::to_string(std::filesystem::file_size(sample.path)) + " bytes");
    EXPECT_EQ(page.Comment, "Catalog comment\r\nsecond line");
    EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(TalPropertiesTest, VolumePageAndItsResetValues)
{
    RunSQL(sample.path, "update Volumes set Serial = -1 where Id = 1");
    TalProperties::VolumePage page = Properties().ReadVolume(sample.disk);
    EXPECT_EQ(page.Type, "Fixed disk");
    EXPECT_EQ(page.SerialNumber, "FFFF-FFFF");
    EXPECT_EQ(page.Name, "Disk");
    EXPECT_EQ(page.CreationTime, "2009-07-06 06:00:00");
    EXPECT_EQ(page.Version, "1");
    EXPECT_EQ(page.OperatingSystem, "Linux");
    EXPECT_EQ(page.RootPath, "/media/disk/");
    EXPECT_EQ(page.FoldersCount, "4");
    EXPECT_EQ(page.FilesCount, "9");
    EXPECT_EQ(page.TotalSize, "1234 bytes");
    EXPECT_EQ(page.Comment, "Volume comment");

    // No such volume, then no such table: the reset values; a failure is shown.
    for (const std::int32_t id : {99, 1})
    {
        if (id == 1)
            RunSQL(sample.path, "alter table Volumes rename to Gone");
        page = Properties().ReadVolume(id);
        EXPECT_EQ(page.Type, "Unknown");
        EXPECT_EQ(page.SerialNumber, "0000-0000");
        // The reset texts are fixed strings rather than values formatted with Format, and the
        // version reads "0.0".
        EXPECT_EQ(page.CreationTime, "00.00.0000 00:00:00");
        EXPECT_EQ(page.Version, "0.0");
        EXPECT_EQ(page.OperatingSystem, "Unknown");
        EXPECT_EQ(page.FoldersCount, "0");
        EXPECT_EQ(page.TotalSize, "0");
        EXPECT_EQ(page.Comment, "");
    }
    // Only the failed statement is reported; the missing volume 99 produces no message.
    EXPECT_THAT(Errors(), testing::ElementsAre(testing::HasSubstr("no such table: Volumes")));
}

TEST_F(TalPropertiesTest, FolderPageNamesItsParent)
{
    TalProperties::FolderPage top = Properties().ReadFolder(sample.disk, sample.music);
    EXPECT_EQ(top.Name, "Music");
    // A top-level folder's path is the volume root, and its parent reads "Volume root".
    EXPECT_EQ(top.Path, "/media/disk/");
    EXPECT_EQ(top.ParentFolder, "Volume root");
    EXPECT_EQ(top.LastWriteTime, "2009-07-07 00:00:00");
    EXPECT_EQ(top.CreationTime, "2009-07-06 00:00:00");
    EXPECT_EQ(top.LastAccessTime, "2009-07-08 00:00:00");
    EXPECT_EQ(top.Attributes, "----");
    EXPECT_EQ(top.FoldersCount, "1");
    EXPECT_EQ(top.FilesCount, "3");
    EXPECT_EQ(top.TotalSize, "600 bytes");

    const TalProperties::FolderPage rock = Properties().ReadFolder(sample.disk, sample.rock);
    EXPECT_EQ(rock.ParentFolder, "Music");
    // A nested folder names its parent and takes the path that includes the parent folder.
    EXPECT_EQ(rock.Path, "/media/disk/Music/");
}

TEST_F(TalPropertiesTest, FilePageWithItsParentAndMediaType)
{
    const TalProperties::FilePage top = Properties().ReadFile(sample.disk, sample.top);
    EXPECT_EQ(top.Name, "top");
    EXPECT_EQ(top.Extension, "txt");
    EXPECT_EQ(top.ParentFolder, "Volume root");
    EXPECT_EQ(top.Path, "/media/disk/");
    // The unit stays plural even for one byte.
    EXPECT_EQ(top.Size, "1 bytes");
    EXPECT_EQ(top.MediaType, "text/plain");
    EXPECT_EQ(top.DescriptionPanel, TalProperties::Panel::None);

    const TalProperties::FilePage mp3 = Properties().ReadFile(sample.disk, sample.mp3);
    EXPECT_EQ(mp3.ParentFolder, "Music");
    EXPECT_EQ(mp3.Path, "/media/disk/Music/");
    EXPECT_EQ(mp3.MediaType, "audio/mpeg");

    // No extension: an empty field and no type.
    const TalProperties::FilePage readme = Properties().ReadFile(sample.disk, sample.readme);
    EXPECT_EQ(readme.Extension, "");
    // Without an extension, the media type is "Unknown".
    EXPECT_EQ(readme.MediaType, "Unknown");

    const TalProperties::FilePage notes = Properties().ReadFile(sample.disk, sample.notes);
    // File type 5 with a description gives the Generic panel.
    EXPECT_EQ(notes.DescriptionPanel, TalProperties::Panel::Generic);
    EXPECT_EQ(notes.Description, "first line\r\nsecond line");
    EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(TalPropertiesTest, DescriptionPanelsByFileTypeAndThumbnail)
{
    TestCatalog writer(catalog);
    const std::string picture = "BM picture bytes";
    // Type 1 with a thumbnail yields the Image panel, carrying the thumbnail's type and its
    // decompressed bytes.
    const std::int32_t photo =
        writer.AddFile(sample.disk, {.name = "photo",
                                     .ext = "jpg",
                                     .fileType = 1,
                                     .comment = TalStoredBlob::CompressDescription("800 x 600")});
    writer.AddThumbnail(sample.disk, photo, 2, TalStoredBlob::Compress(picture));
    // Type 2 yields the Media panel; with no thumbnail, ThumbnailType is 0.
    const std::int32_t song =
        writer.AddFile(sample.disk, {.name = "song",
                                     .ext = "ogg",
                                     .fileType = 2,
                                     .comment = TalStoredBlob::CompressDescription("Vorbis")});
    // A thumbnail row without a description shows nothing.
    const std::int32_t bare = writer.AddFile(sample.disk, {.name = "bare", .ext = "jpg"});
    writer.AddThumbnail(sample.disk, bare, 1, TalStoredBlob::Compress(picture));
    // This comment is stored raw rather than compressed, so decoding it fails.
    const std::int32_t broken = writer.AddFile(
        sample.disk, {.name = "broken", .ext = "txt", .fileType = 5, .comment = "not zlib"});
    writer.Commit();

    const TalProperties::FilePage image = Properties().ReadFile(sample.disk, photo);
    EXPECT_EQ(image.DescriptionPanel, TalProperties::Panel::Image);
    EXPECT_EQ(image.ThumbnailType, 2);
    EXPECT_EQ(image.Thumbnail, picture);
    EXPECT_EQ(image.Description, "800 x 600");

    const TalProperties::FilePage media = Properties().ReadFile(sample.disk, song);
    EXPECT_EQ(media.DescriptionPanel, TalProperties::Panel::Media);
    EXPECT_EQ(media.ThumbnailType, 0);
    EXPECT_EQ(media.Description, "Vorbis");

    EXPECT_EQ(Properties().ReadFile(sample.disk, bare).DescriptionPanel,
              TalProperties::Panel::None);

    // A description that is no zlib stream is reported; the rest still loads.
    const TalProperties::FilePage damaged = Properties().ReadFile(sample.disk, broken);
    EXPECT_EQ(damaged.DescriptionPanel, TalProperties::Panel::None);
    EXPECT_EQ(damaged.ParentFolder, "Volume root");
    EXPECT_EQ(damaged.MediaType, "text/plain");
    // Exactly one message is recorded, for the damaged description.
    EXPECT_EQ(messages.Messages.size(), 1u);
}

TEST_F(TalPropertiesTest, CommentsSavedInTheirOwnTransaction)
{
    EXPECT_TRUE(Properties().SaveCatalogComment("new\r\ncomment"));
    // The single quotes must survive the save unchanged.
    EXPECT_TRUE(Properties().SaveVolumeComment(sample.disk, "it's 'quoted'"));
    EXPECT_EQ(ReadRow(sample.path, "select Comment from Status"), "new\r\ncomment");
    EXPECT_EQ(ReadRow(sample.path, "select Comment from Volumes where Id = 1"), "it's 'quoted'");
    // Volume 2 was never given a comment, so its column stays null.
    EXPECT_EQ(ReadRow(sample.path, "select Comment from Volumes where Id = 2"), "<null>");

    // The trigger aborts every update on Volumes, so the next save must fail.
    RunSQL(sample.path, "create trigger Locked before update on Volumes"
                        " begin select raise(abort, 'volume locked'); end;");
    EXPECT_FALSE(Properties().SaveVolumeComment(sample.disk, "lost"));
    EXPECT_THAT(Errors(), testing::ElementsAre(testing::HasSubstr("volume locked")));
    // The failed save kept the earlier comment and left no transaction open.
    EXPECT_EQ(ReadRow(sample.path, "select Comment from Volumes where Id = 1"), "it's 'quoted'");
    EXPECT_FALSE(catalog.GetInTransaction());
}
