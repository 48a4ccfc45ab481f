/*
 * Browses the sample catalog Disks in the main window, clicking tree nodes, list rows and column
 * headers. It checks the names listed, the status text, comments, node pictures and which list is
 * visible. Folder nodes load one level ahead and toggle on repeated clicks, archive nodes rebuild
 * the archive list on each click, and header clicks set orders that later listings keep. Double
 * clicks move through folders, into and out of archives, or open items from their original
 * location, which the fixture records instead of launching.
 */
#include "app/TCatalogTreeNode.h"
#include "app/TalListView.h"
#include "browse/TalFileListModel.h"
#include "browse/TalStoredBlob.h"
#include "tests/app/BrowseWindow.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>

using testing::ElementsAre;
using List = std::vector<std::string>;

namespace
{
// The folder list's report view, where row clicks and header clicks are sent.
QAbstractItemView* Files(TMainForm& form)
{
    return form.LVFiles->GetReportView();
}

QAbstractItemView* Archived(TMainForm& form)
{
    return form.LVArchivedFiles->GetReportView();
}

// Row whose first column displays exactly name, or -1. That column shows names without extension,
// so callers pass backup for backup.zip.
int RowOf(const TalFileListModel& model, const QString& name)
{
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.data(model.index(row, 0), Qt::DisplayRole).toString() == name)
            return row;
    return -1;
}
} // namespace

TEST_F(BrowseWindowTest, StartsOnTheFirstCatalogWithItsVolumesAndComment)
{
    auto form = Start();
    // Stops the test at once if the form reports itself terminated after construction.
    ASSERT_FALSE(form->GetTerminated());
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
    TCatalogTreeNode* disks = Node(*form, {"Disks"});
    EXPECT_EQ(form->TVCatalogs->currentItem(), disks);
    EXPECT_TRUE(disks->isExpanded());
    EXPECT_EQ(disks->GetImageIndex(), 1); // the open picture
    // Volumes are listed in name order.
    EXPECT_EQ(Names(*form->GetFilesModel()), (List{"Another", "Disk"}));
    EXPECT_EQ(Status(*form), ""); // a catalog's volumes write no status text
    EXPECT_FALSE(form->PGenericFileProperties->isHidden());
    EXPECT_EQ(form->MGenericFileDescription->toPlainText(), "Catalog comment\nsecond line");

    // One level ahead: the volume's folders exist, their own children not yet.
    TCatalogTreeNode* disk = Node(*form, {"Disks", "Disk"});
    EXPECT_TRUE(disk->Info().Loaded);
    ASSERT_EQ(disk->childCount(), 2);
    auto* docs = dynamic_cast<TCatalogTreeNode*>(disk->child(0));
    EXPECT_EQ(docs->text(0), "Docs");
    EXPECT_FALSE(docs->Info().Loaded);
    EXPECT_EQ(docs->childCount(), 0);
}

TEST_F(BrowseWindowTest, ClicksListFoldersWithTheirStatusText)
{
    auto form = Start();
    Click(*form, Node(*form, {"Disks", "Disk"}));
    EXPECT_EQ(Names(*form->GetFilesModel()), (List{"Docs", "Music", "top.txt"}));
    // Folders and files are counted apart, singular for one: Disk holds Docs and Music plus
    // top.txt, giving 2 folders and 1 file.
    EXPECT_EQ(Status(*form), "2 folders and 1 file loaded...");
    EXPECT_EQ(form->MGenericFileDescription->toPlainText(), "Volume comment");

    // Expanding the volume loaded its folders' children: archives below Docs.
    TCatalogTreeNode* docs = Node(*form, {"Disks", "Disk", "Docs"});
    ASSERT_EQ(docs->childCount(), 2);
    auto* zip = dynamic_cast<TCatalogTreeNode*>(docs->child(0));
    auto* iso = dynamic_cast<TCatalogTreeNode*>(docs->child(1));
    EXPECT_EQ(zip->text(0), "backup.zip");
    // Archive nodes get pictures by kind: 12 for the zip, 14 for the disc image.
    EXPECT_EQ(zip->GetImageIndex(), 12);
    EXPECT_EQ(iso->text(0), "disc.ISO");
    EXPECT_EQ(iso->Info().Kind, CatalogNodeKind::DiscImage);
    EXPECT_EQ(iso->GetImageIndex(), 14);

    Click(*form, Node(*form, {"Disks", "Disk", "Music"}));
    // Folders come first, then files by name without regard to case: a.mp3, b.ogg, Readme.
    EXPECT_EQ(Names(*form->GetFilesModel()), (List{"Rock", "a.mp3", "b.ogg", "Readme"}));
    EXPECT_EQ(Status(*form), "1 folder and 3 files loaded...");

    Click(*form, Node(*form, {"Disks", "Disk", "Music", "Rock"}));
    EXPECT_EQ(form->GetFilesModel()->rowCount(), 0);
    // An empty folder blanks the status instead of counting zero.
    EXPECT_EQ(Status(*form), "");
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
}

TEST_F(BrowseWindowTest, ClickingTheSelectedFolderTogglesWithoutReloading)
{
    auto form = Start();
    TCatalogTreeNode* music = Node(*form, {"Disks", "Disk", "Music"});
    Click(*form, music);
    EXPECT_TRUE(music->isExpanded());
    // 11 is the expanded folder picture and 10 the collapsed one, as the next clicks show.
    EXPECT_EQ(music->GetImageIndex(), 11);
    // Counts resets from here on; toggling the selected node must cause none.
    QSignalSpy resets(form->GetFilesModel(), &QAbstractItemModel::modelReset);

    Click(*form, music);
    EXPECT_FALSE(music->isExpanded());
    EXPECT_EQ(music->GetImageIndex(), 10);
    Click(*form, music);
    EXPECT_TRUE(music->isExpanded());
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(Status(*form), "1 folder and 3 files loaded...");

    // A real mouse click reaches the same handling.
    const QRect rect = form->TVCatalogs->visualItemRect(music);
    QTest::mouseClick(form->TVCatalogs->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_FALSE(music->isExpanded());
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(BrowseWindowTest, ArchiveNodesReloadOnEveryClick)
{
    auto form = Start();
    TCatalogTreeNode* zip = Node(*form, {"Disks", "Disk", "Docs", "backup.zip"});
    QSignalSpy resets(form->GetArchivedFilesModel(), &QAbstractItemModel::modelReset);
    Click(*form, zip);
    EXPECT_TRUE(form->LVFiles->isHidden());
    EXPECT_FALSE(form->LVArchivedFiles->isHidden());
    // The .. entry leads the archive list but is not counted: b and src are folders, README the
    // one file.
    EXPECT_EQ(Names(*form->GetArchivedFilesModel()), (List{"..", "b", "src", "README"}));
    EXPECT_EQ(Status(*form), "2 folders and 1 file loaded...");
    EXPECT_EQ(form->MGenericFileDescription->toPlainText(), "Zip comment");
    Click(*form, zip);
    // Each of the two clicks rebuilt the archive list, even for the same node.
    EXPECT_EQ(resets.count(), 2);

    // Back to the folder: the folder list returns.
    Click(*form, Node(*form, {"Disks", "Disk", "Docs"}));
    EXPECT_FALSE(form->LVFiles->isHidden());
    EXPECT_TRUE(form->LVArchivedFiles->isHidden());
    EXPECT_EQ(Names(*form->GetFilesModel()),
              (List{"backup.zip", "disc.ISO", "notes.txt", "plain.zip"}));
}

TEST_F(BrowseWindowTest, SortingByColumnHeaders)
{
    auto form = Start();
    Click(*form, Node(*form, {"Disks", "Disk", "Music"}));
    // "Name" starts with the ascending mark: its first click sorts descending.
    EXPECT_EQ(form->LVFiles->GetSortMark(0), 0);
    ClickHeader(Files(*form), 0);
    // Mark 1 is descending, 0 ascending and -1 none; Ext stays the tie-breaker in the clause.
    EXPECT_EQ(form->LVFiles->GetSortMark(0), 1);
    EXPECT_EQ(Names(*form->GetFilesModel()), (List{"Rock", "Readme", "b.ogg", "a.mp3"}));
    EXPECT_EQ(form->GetOrderClauses().Files, " order by Name desc, Ext");

    // "Size" has no mark yet: ascending; the other marks go.
    ClickHeader(Files(*form), 2);
    EXPECT_EQ(form->LVFiles->GetSortMark(2), 0);
    EXPECT_EQ(form->LVFiles->GetSortMark(0), -1);
    // Folder Rock still leads; files now follow by size.
    EXPECT_EQ(Names(*form->GetFilesModel()), (List{"Rock", "b.ogg", "Readme", "a.mp3"}));

    // "Ext" keeps folders in name order, files by extension.
    Click(*form, Node(*form, {"Disks", "Disk"}));
    ClickHeader(Files(*form), 1);
    EXPECT_EQ(Names(*form->GetFilesModel()), (List{"Docs", "Music", "top.txt"}));
    ClickHeader(Files(*form), 1);
    EXPECT_EQ(form->LVFiles->GetSortMark(1), 1);
    EXPECT_EQ(Names(*form->GetFilesModel()), (List{"Docs", "Music", "top.txt"}));

    // "Attr" does not sort; the order lasts for later listings.
    ClickHeader(Files(*form), 4);
    EXPECT_EQ(form->LVFiles->GetSortMark(1), 1);
    Click(*form, Node(*form, {"Disks", "Disk", "Music"}));
    // Ext descending still holds: ogg before mp3 before Readme's empty extension.
    EXPECT_EQ(Names(*form->GetFilesModel()), (List{"Rock", "b.ogg", "a.mp3", "Readme"}));
}

TEST_F(BrowseWindowTest, ArchiveNavigationUpTwoLevelsThenSort)
{
    auto form = Start();
    Click(*form, Node(*form, {"Disks", "Disk", "Docs", "backup.zip"}));
    TalArchivedItemModel& model = *form->GetArchivedFilesModel();
    // src and lib are folders inside the zip; each double click lists one level down.
    DoubleClickRow(Archived(*form), RowOf(model, "src"));
    EXPECT_EQ(Names(model), (List{"..", "lib", "main.c"}));
    // File entries do not react.
    DoubleClickRow(Archived(*form), RowOf(model, "main"));
    EXPECT_EQ(Names(model), (List{"..", "lib", "main.c"}));
    DoubleClickRow(Archived(*form), RowOf(model, "lib"));
    EXPECT_EQ(Names(model), (List{"..", "util.c", "zeta.h"}));
    // lib holds two files and no folders; the .. row is not counted.
    EXPECT_EQ(Status(*form), "2 files loaded...");

    // Up from two levels deep, then sort by "Size": the folder now shown.
    DoubleClickRow(Archived(*form), 0);
    EXPECT_EQ(Names(model), (List{"..", "lib", "main.c"}));
    ClickHeader(Archived(*form), 2);
    EXPECT_EQ(Names(model), (List{"..", "lib", "main.c"}));
    // The .. row carries src's id, so the sort relisted the folder on display rather than the
    // archive's top.
    EXPECT_EQ(model.Item(0).Id, SampleCatalog::Src);
    ClickHeader(Archived(*form), 2); // descending
    // Type keeps folders ahead, then size descending, with Name and Ext breaking ties.
    EXPECT_EQ(form->GetOrderClauses().Archive, " order by Type, Size desc, Name, Ext");

    // Up to the top, then out of the archive: the tree goes back to Docs.
    DoubleClickRow(Archived(*form), 0);
    EXPECT_EQ(Names(model), (List{"..", "b", "src", "README"}));
    // Row 0 at the archive's top leaves it and reselects the folder holding it.
    DoubleClickRow(Archived(*form), 0);
    EXPECT_FALSE(form->LVFiles->isHidden());
    EXPECT_TRUE(form->LVArchivedFiles->isHidden());
    EXPECT_EQ(form->TVCatalogs->currentItem()->text(0), "Docs");
    EXPECT_EQ(Names(*form->GetFilesModel()),
              (List{"backup.zip", "disc.ISO", "notes.txt", "plain.zip"}));
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
}

TEST_F(BrowseWindowTest, DoubleClicksInTheFolderList)
{
    auto form = Start();
    Click(*form, Node(*form, {"Disks", "Disk"}));
    TalVolumeItemModel& files = *form->GetFilesModel();

    // A folder: the tree follows and lists it.
    DoubleClickRow(Files(*form), RowOf(files, "Docs"));
    EXPECT_EQ(form->TVCatalogs->currentItem()->text(0), "Docs");
    // The double click on Docs selected it in the tree and listed its contents.
    EXPECT_EQ(Names(files), (List{"backup.zip", "disc.ISO", "notes.txt", "plain.zip"}));

    // A catalogued archive opens in the archive list; ".." leads back.
    DoubleClickRow(Files(*form), RowOf(files, "backup"));
    EXPECT_FALSE(form->LVArchivedFiles->isHidden());
    // At the archive's top the .. row has no id of its own, Docs as parent and the archive's id.
    const ArchivedItemInfo& parent = form->GetArchivedFilesModel()->Item(0);
    EXPECT_TRUE(parent.IsParentEntry);
    EXPECT_EQ(parent.Id, 0);
    EXPECT_EQ(parent.ParentId, sample->docs);
    EXPECT_EQ(parent.ArchiveId, sample->backupZip);
    DoubleClickRow(Archived(*form), 0);
    EXPECT_FALSE(form->LVFiles->isHidden());
    EXPECT_EQ(form->TVCatalogs->currentItem()->text(0), "Docs");
    EXPECT_EQ(Names(files), (List{"backup.zip", "disc.ISO", "notes.txt", "plain.zip"}));

    // An archive whose entries were not catalogued opens from its original
    // location, which is gone: "File not found!".
    DoubleClickRow(Files(*form), RowOf(files, "plain"));
    EXPECT_THAT(Errors(), ElementsAre("File not found!"));
    // Nothing was opened, since the file is missing.
    EXPECT_TRUE(opened.empty());
}

TEST_F(BrowseWindowTest, OpenFromOriginalLocation)
{
    // The volume was imported from a folder of this test, Music with it.
    const std::string root = dir.File("disk") + "/";
    std::filesystem::create_directories(root + "Music");
    std::ofstream(root + "Music/a.mp3") << "x";
    // Points the volume and the Music folder at this test's folder, so the original location of
    // Music exists; top.txt is never created there.
    RunSQL(sample->path, "update Volumes set Path = '" + root +
                             "';"
                             "update Folders1 set Path = '" +
                             root + "' where Name = 'Music';");

    auto form = Start();
    Click(*form, Node(*form, {"Disks", "Disk"}));
    TalVolumeItemModel& files = *form->GetFilesModel();
    SelectRow(Files(*form), RowOf(files, "Music"));
    // Action states are recomputed for the list before enablement is checked.
    form->UpdateActionStates(form->LVFiles);
    EXPECT_TRUE(form->AOpenFromOriginalLocation->isEnabled());
    form->AOpenFromOriginalLocation->trigger();
    // The folder's stored path joined with its name gives the location opened.
    EXPECT_THAT(opened, ElementsAre(root + "Music"));

    SelectRow(Files(*form), RowOf(files, "top"));
    form->AOpenFromOriginalLocation->trigger();
    // top.txt is missing under root: an error and no new entry in opened.
    EXPECT_THAT(Errors(), ElementsAre("File/Folder not found!"));

    // A file that is no catalogued archive opens on double click.
    Click(*form, Node(*form, {"Disks", "Disk", "Music"}));
    DoubleClickRow(Files(*form), RowOf(files, "a"));
    // a.mp3 exists and is no catalogued archive, so double clicking opens it instead of browsing.
    EXPECT_THAT(opened, ElementsAre(root + "Music", root + "Music/a.mp3"));

    // A volume is never opened; its item disables the action.
    Click(*form, Node(*form, {"Disks"}));
    SelectRow(Files(*form), RowOf(files, "Disk"));
    form->UpdateActionStates(form->LVFiles);
    EXPECT_FALSE(form->AOpenFromOriginalLocation->isEnabled());
    // Updating for the archive list leaves it disabled too.
    form->UpdateActionStates(form->LVArchivedFiles);
    EXPECT_FALSE(form->AOpenFromOriginalLocation->isEnabled());
    // Only the folder and a.mp3 were opened.
    EXPECT_EQ(opened.size(), 2u);
}
