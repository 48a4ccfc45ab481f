/*
 * Checks that TalSavedPlace stores the window frame, splitter sizes, list columns, sort orders,
 * catalog and open captions in the master settings database and loads them back. Each test works
 * on a copy of the master database in a temporary folder. Loaded builds a fresh place from that
 * copy, so nothing is carried over in memory. The items are kept as comma-separated texts under
 * fixed keys, so a later Store replaces everything, and one damaged item is dropped while the rest
 * still loads.
 */
#include "core/TalSavedPlace.h"

#include "core/TalSettings.h"
#include "storage/TalSQLiteDatabase.h"
#include "tests/support/MasterDatabase.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SQLiteFile.h"

#include <gtest/gtest.h>

namespace
{
class SavedPlaceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        _m_File = CopyMasterDatabase(_m_Dir);
        _m_Master.Open(_m_File.c_str());
    }

    TalSavedPlace Loaded()
    {
        TalSavedPlace place;
        place.Load(&_m_Master);
        return place;
    }

    TempDir _m_Dir;
    std::string _m_File;
    TalSQLiteDatabase _m_Master{3, 1000};
    // Collects the messages shown during the test, so an empty list proves that a store or load
    // reported nothing.
    MessageRecorder _m_Messages;
};

TalSavedPlace Sample()
{
    TalSavedPlace place;
    // A negative left edge and a zero splitter pane are read back as given, so neither a sign nor
    // a zero is taken for a missing value.
    place.Window = TalSavedPlace::Frame{-40, 25, 1200, 800, true};
    place.CatalogsSplitter = {300, 900};
    place.PropertiesSplitter = {500, 0};
    place.FilesColumns = {250, 40, 90, 120, 60};
    place.ArchiveColumns = {200, 40, 90, 120, 60};
    place.FilesOrder = TalSavedPlace::Order{2, true};
    place.ArchiveOrder = TalSavedPlace::Order{0, false};
    // Names that hold what the stored texts separate with.
    place.Catalog = "/home/me/cats, \"old\"/disks=1.qnc";
    place.Captions = {"Backup 2/3, \"A\"", "docs", "a, b=c", "pack.zip"};
    place.AddVolumeFolder = "/media/me/USB STICK";
    return place;
}
} // namespace

TEST_F(SavedPlaceTest, NothingStoredIsNothingToRestore)
{
    const TalSavedPlace place = Loaded();
    EXPECT_FALSE(place.Window);
    EXPECT_TRUE(place.CatalogsSplitter.empty());
    EXPECT_TRUE(place.FilesColumns.empty());
    // Optional members stay empty when no row holds them; they are not read as a zero frame or
    // order.
    EXPECT_FALSE(place.FilesOrder);
    EXPECT_TRUE(place.Catalog.empty());
    EXPECT_TRUE(place.Captions.empty());
    EXPECT_TRUE(place.AddVolumeFolder.empty());
}

TEST_F(SavedPlaceTest, StoredPlaceReadsBackWhole)
{
    ASSERT_TRUE(Sample().Store(&_m_Master));
    const TalSavedPlace place = Loaded();
    ASSERT_TRUE(place.Window);
    EXPECT_EQ(place.Window->left, -40);
    EXPECT_EQ(place.Window->top, 25);
    EXPECT_EQ(place.Window->width, 1200);
    EXPECT_EQ(place.Window->height, 800);
    EXPECT_TRUE(place.Window->maximized);
    EXPECT_EQ(place.CatalogsSplitter, (std::vector<int>{300, 900}));
    EXPECT_EQ(place.PropertiesSplitter, (std::vector<int>{500, 0}));
    EXPECT_EQ(place.FilesColumns, Sample().FilesColumns);
    EXPECT_EQ(place.ArchiveColumns, Sample().ArchiveColumns);
    ASSERT_TRUE(place.FilesOrder && place.ArchiveOrder);
    EXPECT_EQ(place.FilesOrder->column, 2);
    EXPECT_TRUE(place.FilesOrder->descending);
    EXPECT_EQ(place.ArchiveOrder->column, 0);
    EXPECT_FALSE(place.ArchiveOrder->descending);
    EXPECT_EQ(place.Catalog, Sample().Catalog);
    EXPECT_EQ(place.Captions, Sample().Captions);
    EXPECT_EQ(place.AddVolumeFolder, Sample().AddVolumeFolder);
    EXPECT_TRUE(_m_Messages.Messages.empty());

    // A later place replaces the whole of the earlier one.
    TalSavedPlace catalogOnly;
    catalogOnly.Catalog = "/cats/one.qnc";
    ASSERT_TRUE(catalogOnly.Store(&_m_Master));
    const TalSavedPlace again = Loaded();
    EXPECT_FALSE(again.Window);
    EXPECT_FALSE(again.FilesOrder);
    EXPECT_EQ(again.Catalog, "/cats/one.qnc");
    EXPECT_TRUE(again.Captions.empty());
    EXPECT_TRUE(again.AddVolumeFolder.empty());
}

TEST_F(SavedPlaceTest, DamagedItemsAreLeftOutAlone)
{
    struct Case
    {
        const char* window;
        const char* lists;
        bool frame;
        std::size_t catalogsPanes;
        bool order;
    };
    // In these rows a frame is dropped for a zero width, a left edge that is not a number, a width
    // too large to hold, or missing Left and Top. Panes are lost when any one fails to read, so
    // "10;x", "-5;20" and ";" give none while "7" gives one. Orders "1;0" and "2;1" read back;
    // "1", "1;2", an empty one and "3;1;0" do not.
    const Case cases[] = {
        {"Left=1,Top=2,Width=300,Height=200,Catalogs=10;20", "Order=1;0", true, 2, true},
        {"Left=1,Top=2,Width=0,Height=200,Catalogs=10;x", "Order=1", false, 0, false},
        {"Left=a,Top=2,Width=300,Height=200,Catalogs=-5;20", "Order=1;2", false, 0, false},
        {"Left=1,Top=2,Width=99999999999,Height=200,Catalogs=;", "Order=", false, 0, false},
        {"Width=300,Height=200,Catalogs=7", "Order=3;1;0", false, 1, false},
        {"garbage \"unclosed", "Order=2;1", false, 0, true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.window);
        // TalSettings writes the raw texts under the place's keys without going through Store, so
        // the loader meets items that Store would never write.
        ASSERT_TRUE(TalSettings(&_m_Master)
                        .WriteOwnStrings({{TalSavedPlace::WindowKey, test.window},
                                          {TalSavedPlace::ListsKey, test.lists}}));
        const TalSavedPlace place = Loaded();
        EXPECT_EQ(place.Window.has_value(), test.frame);
        EXPECT_EQ(place.CatalogsSplitter.size(), test.catalogsPanes);
        EXPECT_EQ(place.FilesOrder.has_value(), test.order);
    }
}

TEST_F(SavedPlaceTest, FoldersNeedTheirVolume)
{
    // Without a volume the folders of another volume would be taken for its own.
    ASSERT_TRUE(TalSettings(&_m_Master)
                    .WriteOwnStrings({{TalSavedPlace::CatalogKey, "/c.qnc"},
                                      {TalSavedPlace::VolumeKey, ""},
                                      {TalSavedPlace::FolderKey, "a/b"}}));
    // The empty volume makes the loader drop the captions, while the catalog stored beside them is
    // still restored.
    EXPECT_TRUE(Loaded().Captions.empty());
    EXPECT_EQ(Loaded().Catalog, "/c.qnc");
}
