// The user's place in the main window: kept across a refresh of the tree and
// across a restart on the same settings folder.
#include "app/TCatalogTreeNode.h"
#include "app/TalListView.h"
#include "browse/TalFileListModel.h"
#include "browse/TalFileListOrder.h"
#include "import/TAddVolumeForm.h"
#include "import/TalFolderList.h"
#include "tests/app/BrowseWindow.h"
#include "tests/support/WaitUntil.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>

using testing::ElementsAre;

namespace
{
// The captions from the catalog down to the current node.
std::vector<std::string> CurrentPath(const TMainForm& form)
{
    // Walks up through the parents, inserting at the front so that the catalog comes first and the
    // current node last.
    std::vector<std::string> captions;
    for (QTreeWidgetItem* item = form.TVCatalogs->currentItem(); item != nullptr;
         item = item->parent())
        captions.insert(captions.begin(), item->text(0).toStdString());
    return captions;
}

void ClickTreeItem(TMainForm& form, QTreeWidgetItem* item)
{
    ASSERT_NE(item, nullptr);
    // Scrolling first keeps the item's rectangle inside the viewport, where the click lands.
    form.TVCatalogs->scrollToItem(item);
    QTest::mouseClick(form.TVCatalogs->viewport(), Qt::LeftButton, {},
                      form.TVCatalogs->visualItemRect(item).center());
}

// Presses on a point of a widget, moves the mouse by offset and lets go, as a drag does.
void Drag(QWidget* widget, QPoint from, QPoint offset)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    // Two moves between press and release let the widget see the motion of a real drag before the
    // button is let go.
    QTest::mouseMove(widget, from + offset / 2);
    QTest::mouseMove(widget, from + offset);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, from + offset);
}

void CloseWindow(TMainForm& form)
{
    // close() returns false when the window refuses to close; the place is stored as the window
    // closes.
    ASSERT_TRUE(form.close());
}
} // namespace

TEST_F(BrowseWindowTest, PlaceSurvivesARestart)
{
    std::vector<std::string> sortedNames;
    std::vector<int> columnWidths;
    QList<int> catalogsSizes;
    {
        auto form = Start();
        ClickTreeItem(*form, Node(*form, {"Disks", "Disk", "Music"}));
        ASSERT_THAT(CurrentPath(*form), ElementsAre("Disks", "Disk", "Music"));
        // An exact size, so it can be compared after the restart.
        form->resize(1040, 730);

        // The tree made wider and the Name column narrower with the mouse.
        QSplitterHandle* handle = form->SplitterCatalogs->handle(1);
        const QList<int> before = form->SplitterCatalogs->sizes();
        Drag(handle, handle->rect().center(), QPoint(70, 0));
        catalogsSizes = form->SplitterCatalogs->sizes();
        ASSERT_GT(catalogsSizes[0], before[0]) << "the drag did not reach the splitter";
        QTreeView* report = form->LVFiles->GetReportView();
        QHeaderView* header = report->header();
        const int nameWidth = header->sectionSize(0);
        // The press lands one pixel inside section 0's right edge, where the header's resize grip
        // is, and drags 40 pixels left.
        Drag(header->viewport(), QPoint(header->sectionSize(0) - 1, header->height() / 2),
             QPoint(-40, 0));
        ASSERT_LT(header->sectionSize(0), nameWidth) << "the drag did not reach the header";
        for (int i = 0; i < header->count(); ++i)
            columnWidths.push_back(header->sectionSize(i));

        // Size, descending: two clicks on its header.
        const std::vector<std::string> byName = Names(*form->GetFilesModel());
        // The first click sorts ascending and the second descending.
        ClickHeader(report, TalFileListOrder::SizeColumn);
        ClickHeader(report, TalFileListOrder::SizeColumn);
        ASSERT_EQ(form->LVFiles->GetSortMark(TalFileListOrder::SizeColumn),
                  TalFileListOrder::DescendingMark);
        sortedNames = Names(*form->GetFilesModel());
        // Without a difference in order, the check after the restart could not tell whether the
        // sort was kept.
        ASSERT_NE(sortedNames, byName) << "the sample does not tell the orders apart";
        CloseWindow(*form);
    }

    // The second start reads the same settings that the closed window stored.
    auto form = Start();
    EXPECT_THAT(CurrentPath(*form), ElementsAre("Disks", "Disk", "Music"));
    EXPECT_TRUE(form->TVCatalogs->currentItem()->isExpanded());
    EXPECT_EQ(form->size(), QSize(1040, 730));
    EXPECT_EQ(form->SplitterCatalogs->sizes(), catalogsSizes);
    QHeaderView* header = form->LVFiles->GetReportView()->header();
    for (int i = 0; i < header->count(); ++i)
        EXPECT_EQ(header->sectionSize(i), columnWidths[i]) << "column " << i;
    EXPECT_EQ(form->LVFiles->GetSortMark(TalFileListOrder::SizeColumn),
              TalFileListOrder::DescendingMark);
    // Only one column keeps a sort mark, so the Name mark is gone.
    EXPECT_EQ(form->LVFiles->GetSortMark(TalFileListOrder::NameColumn), TalFileListOrder::NoMark);
    EXPECT_EQ(Names(*form->GetFilesModel()), sortedNames);

    // Maximised, it opens maximised and comes back to the size it had before.
    form->showMaximized();
    ASSERT_TRUE(WaitUntil([&] { return form->isMaximized(); }));
    CloseWindow(*form);
    auto maximised = Start();
    EXPECT_TRUE(maximised->isMaximized());
    // Leaving the maximised state returns to the normal size saved earlier, 1040 x 730.
    maximised->showNormal();
    EXPECT_TRUE(WaitUntil([&] { return maximised->size() == QSize(1040, 730); }))
        << maximised->size().width() << "x" << maximised->size().height();
    EXPECT_TRUE(Errors().empty());
}

TEST_F(BrowseWindowTest, PlaceThatIsGoneIsLeftQuietly)
{
    {
        auto form = Start();
        // This stores Music/Rock under Disk as the place to return to.
        ClickTreeItem(*form, Node(*form, {"Disks", "Disk", "Music", "Rock"}));
        CloseWindow(*form);
    }
    struct Case
    {
        const char* setting;
        const char* value;
        std::vector<std::string> place;
    };
    // Each case overwrites one stored setting. A missing folder falls back to its nearest existing
    // parent, an archive node is a valid place, and a missing volume or catalog falls back to the
    // catalog root.
    const Case cases[] = {
        {"SelectedFolder", "Music/Rock", {"Disks", "Disk", "Music", "Rock"}},
        {"SelectedFolder", "Music/Gone", {"Disks", "Disk", "Music"}},
        {"SelectedFolder", "Docs/backup.zip", {"Disks", "Disk", "Docs", "backup.zip"}},
        {"SelectedVolume", "Gone", {"Disks"}},
        {"SelectedCatalog", "/nowhere/gone.qnc", {"Disks"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.value);
        // The values are pasted into the SQL text, which works here because none of them contains
        // a quote.
        RunMasterSQL(std::string("update Configuration set Value = '") + test.value +
                     "' where Key = '" + test.setting + "'");
        auto form = Start();
        EXPECT_EQ(CurrentPath(*form), test.place);
        // Closed without a change, the place stays what it was.
        form->hide();
        form.reset();
        // These two updates restore the stored place, so each case starts from Music/Rock in Disk
        // whatever the previous case changed.
        RunMasterSQL("update Configuration set Value = 'Music/Rock' "
                     "where Key = 'SelectedFolder'");
        RunMasterSQL("update Configuration set Value = 'Disk' where Key = 'SelectedVolume'");
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(BrowseWindowTest, AddedVolumeIsTheCurrentItemAndItsFolderIsKept)
{
    RunMasterSQL("insert into Catalogs (Name, Path) values ('Second', './second.qnc')");
    // Creates the file the new Catalogs row points to, so the second catalog is valid.
    SampleCatalog second(dir, "second.qnc");
    const std::string folder = dir.File("Fresh");
    std::filesystem::create_directories(folder + "/inner");
    // One subfolder with one file, so the imported volume lists just "inner".
    std::ofstream(folder + "/inner/a.txt") << "text";
    {
        auto form = Start();
        // "Add volume" works on the catalog selected: the second one, not the first.
        ClickTreeItem(*form, Node(*form, {"Second"}));
        bool imported = false;
        QTimer::singleShot(0, form.get(),
                           [&]
                           {
                               auto* add =
                                   qobject_cast<TAddVolumeForm*>(QApplication::activeModalWidget());
                               ASSERT_NE(add, nullptr);
                               add->DLB->SetRoot(folder);
                               add->EVolumeName->setText("Fresh");
                               QTest::mouseClick(add->BStart, Qt::LeftButton);
                               imported = add->GetVolumeCreated();
                               QTest::mouseClick(add->BClose, Qt::LeftButton);
                           });
        form->AAddVolume->trigger();
        ASSERT_TRUE(imported) << testing::PrintToString(Errors());
        // After the import, the new volume is the current node, expanded, with its top folder
        // listed.
        EXPECT_THAT(CurrentPath(*form), ElementsAre("Second", "Fresh"));
        EXPECT_TRUE(form->TVCatalogs->currentItem()->isExpanded());
        EXPECT_THAT(Names(*form->GetFilesModel()), ElementsAre("inner"));
        CloseWindow(*form);
    }

    auto form = Start();
    EXPECT_THAT(CurrentPath(*form), ElementsAre("Second", "Fresh"));
    ClickTreeItem(*form, Node(*form, {"Second"}));
    std::string shown;
    QTimer::singleShot(0, form.get(),
                       [&]
                       {
                           auto* add =
                               qobject_cast<TAddVolumeForm*>(QApplication::activeModalWidget());
                           ASSERT_NE(add, nullptr);
                           // The folder picker opens on the folder used for the last import.
                           shown = add->DLB->GetDirectory();
                           QTest::mouseClick(add->BClose, Qt::LeftButton);
                       });
    form->AAddVolume->trigger();
    EXPECT_EQ(shown, folder);
    // Only the first import's message appears, because the second dialog was closed without
    // importing.
    EXPECT_THAT(Errors(), ElementsAre("Volume created!"));
}
