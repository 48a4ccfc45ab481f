// The main window driven by the keys and by clicks on the tool bar's
// commands: moving in the tree, opening and leaving in the lists, finding by
// typing, what stays enabled, and sorting a catalog's volumes.
#include "app/TCatalogTreeNode.h"
#include "app/TalListView.h"
#include "browse/TalFileListModel.h"
#include "search/TSearchForm.h"
#include "tests/app/BrowseWindow.h"
#include "tests/support/WaitUntil.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

using List = std::vector<std::string>;

namespace
{
QAbstractItemView* Files(TMainForm& form)
{
    return form.LVFiles->GetReportView();
}

QAbstractItemView* Archived(TMainForm& form)
{
    return form.LVArchivedFiles->GetReportView();
}

void MouseClickNode(TMainForm& form, QTreeWidgetItem* node)
{
    ASSERT_NE(node, nullptr);
    form.TVCatalogs->scrollToItem(node);
    QTest::mouseClick(form.TVCatalogs->viewport(), Qt::LeftButton, {},
                      form.TVCatalogs->visualItemRect(node).center());
}

int RowOf(const TalFileListModel& model, const QString& name)
{
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.data(model.index(row, 0), Qt::DisplayRole).toString() == name)
            return row;
    return -1;
}

void MouseClickRow(QAbstractItemView* view, int row)
{
    ASSERT_GE(row, 0);
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// The name in the first column of the list's selected row, empty without one.
QString SelectedName(QAbstractItemView* view)
{
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    return rows.isEmpty() ? QString() : rows.first().data(Qt::DisplayRole).toString();
}
} // namespace

TEST_F(BrowseWindowTest, KeysInTheTreeMoveAndTheListFollows)
{
    auto form = Start();
    MouseClickNode(*form, Node(*form, {"Disks", "Another"}));
    EXPECT_EQ(form->GetFilesModel()->rowCount(), 0);

    const List disk{"Docs", "Music", "top.txt"};
    const List docs{"backup.zip", "disc.ISO", "notes.txt", "plain.zip"};
    const List music{"Rock", "a.mp3", "b.ogg", "Readme"};
    const struct
    {
        Qt::Key key; // or Qt::Key_unknown to type text
        const char* typed;
        const char* current;
        List listed;
    } steps[] = {
        {Qt::Key_Down, "", "Disk", disk},
        {Qt::Key_Right, "", "Disk", disk}, // opens the node, stays on it
        {Qt::Key_Down, "", "Docs", docs},
        {Qt::Key_Down, "", "Music", music},
        {Qt::Key_Up, "", "Docs", docs},
        {Qt::Key_Left, "", "Disk", disk},        // Docs is closed: up to its parent
        {Qt::Key_unknown, "Mu", "Music", music}, // type-to-find
        {Qt::Key_Home, "", "Disks", List{"Another", "Disk"}},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.current);
        if (step.key == Qt::Key_unknown)
            QTest::keyClicks(form->TVCatalogs, step.typed);
        else
            QTest::keyClick(form->TVCatalogs, step.key);
        ASSERT_NE(form->TVCatalogs->currentItem(), nullptr);
        EXPECT_EQ(form->TVCatalogs->currentItem()->text(0).toStdString(), step.current);
        EXPECT_EQ(Names(*form->GetFilesModel()), step.listed);
    }
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
}

TEST_F(BrowseWindowTest, EnterOpensAndBackspaceGoesUpInTheLists)
{
    auto form = Start();
    TalVolumeItemModel& files = *form->GetFilesModel();
    TalArchivedItemModel& archived = *form->GetArchivedFilesModel();
    const auto current = [&] { return form->TVCatalogs->currentItem()->text(0).toStdString(); };

    // A volume of the catalog's list, then a folder of the volume.
    MouseClickRow(Files(*form), RowOf(files, "Disk"));
    QTest::keyClick(Files(*form), Qt::Key_Return);
    EXPECT_EQ(current(), "Disk");
    EXPECT_EQ(Names(files), (List{"Docs", "Music", "top.txt"}));
    MouseClickRow(Files(*form), RowOf(files, "Docs"));
    QTest::keyClick(Files(*form), Qt::Key_Enter);
    EXPECT_EQ(current(), "Docs");
    EXPECT_EQ(Names(files), (List{"backup.zip", "disc.ISO", "notes.txt", "plain.zip"}));

    // An archive, a folder in it, then up through its ".." and out of it.
    MouseClickRow(Files(*form), RowOf(files, "backup"));
    QTest::keyClick(Files(*form), Qt::Key_Return);
    ASSERT_FALSE(form->LVArchivedFiles->isHidden());
    EXPECT_EQ(Names(archived), (List{"..", "b", "src", "README"}));
    MouseClickRow(Archived(*form), RowOf(archived, "src"));
    QTest::keyClick(Archived(*form), Qt::Key_Return);
    EXPECT_EQ(Names(archived), (List{"..", "lib", "main.c"}));
    QTest::keyClick(Archived(*form), Qt::Key_Backspace);
    EXPECT_EQ(Names(archived), (List{"..", "b", "src", "README"}));
    QTest::keyClick(Archived(*form), Qt::Key_Backspace);
    EXPECT_TRUE(form->LVArchivedFiles->isHidden());
    EXPECT_EQ(current(), "Docs");

    // Up from a folder: the parent's list, with the folder left behind
    // selected, so that Enter goes back in; up to the catalog's volumes, and
    // no further.
    const struct
    {
        const char* current;
        List listed;
        const char* selected;
    } ups[] = {
        {"Disk", {"Docs", "Music", "top.txt"}, "Docs"},
        {"Disks", {"Another", "Disk"}, "Disk"},
        {"Disks", {"Another", "Disk"}, "Disk"},
    };
    for (const auto& up : ups)
    {
        SCOPED_TRACE(up.current);
        QTest::keyClick(Files(*form), Qt::Key_Backspace);
        EXPECT_EQ(current(), up.current);
        EXPECT_EQ(Names(files), up.listed);
        EXPECT_EQ(SelectedName(Files(*form)).toStdString(), up.selected);
    }
    QTest::keyClick(Files(*form), Qt::Key_Return);
    EXPECT_EQ(current(), "Disk");
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
}

TEST_F(BrowseWindowTest, TypingANameFindsItsRowInEitherList)
{
    auto form = Start();
    Click(*form, Node(*form, {"Disks", "Disk", "Music"}));
    MouseClickRow(Files(*form), 0);
    QTest::keyClicks(Files(*form), "re");
    EXPECT_EQ(SelectedName(Files(*form)), "Readme");

    Click(*form, Node(*form, {"Disks", "Disk", "Docs", "backup.zip"}));
    MouseClickRow(Archived(*form), 0);
    QTest::keyClicks(Archived(*form), "sr");
    EXPECT_EQ(SelectedName(Archived(*form)), "src");
}

// Commands that do not depend on the selection stay enabled on a file;
// Search on a file searches the folder it lies in.
TEST_F(BrowseWindowTest, ClickedFileKeepsNewOpenAndSearchEnabled)
{
    auto form = Start();
    const struct
    {
        std::initializer_list<const char*> node;
        const char* row;
        const char* searchWhere;
    } cases[] = {
        {{"Disks", "Disk", "Music"}, "a", "Search in folder..."},
        {{"Disks", "Disk"}, "top", "Search in volume..."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.row);
        MouseClickNode(*form, Node(*form, c.node));
        MouseClickRow(Files(*form), RowOf(*form->GetFilesModel(), c.row));
        for (QAction* action : {form->ANewCatalog, form->AOpenCatalog, form->ASearch,
                                form->AOptions, form->AAbout, form->AExit})
            EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        EXPECT_FALSE(form->ADeleteCatalog->isEnabled());
        EXPECT_FALSE(form->AExport->isEnabled());

        QTest::mouseClick(form->TBMain->widgetForAction(form->ASearch), Qt::LeftButton);
        TSearchForm* search = nullptr;
        ASSERT_TRUE(WaitUntil(
            [&]
            {
                search = form->findChild<TSearchForm*>();
                return search != nullptr && search->isVisible();
            }));
        EXPECT_EQ(search->LSearchWhere->text().toStdString(), c.searchWhere);
        search->hide();
    }
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
}

// Sizes compare as numbers: 9 bytes before five gigabytes.
TEST_F(BrowseWindowTest, CatalogVolumesSortBySizeBothWays)
{
    RunSQL(sample->path, "update Volumes set Size = 9 where Name = 'Disk'");
    RunSQL(sample->path, "update Volumes set Size = 5000000000 where Name = 'Another'");
    auto form = Start();
    EXPECT_EQ(Names(*form->GetFilesModel()), (List{"Another", "Disk"}));
    ClickHeader(Files(*form), 2);
    EXPECT_EQ(form->LVFiles->GetSortMark(2), 0);
    EXPECT_EQ(Names(*form->GetFilesModel()), (List{"Disk", "Another"}));
    ClickHeader(Files(*form), 2);
    EXPECT_EQ(form->LVFiles->GetSortMark(2), 1);
    EXPECT_EQ(Names(*form->GetFilesModel()), (List{"Another", "Disk"}));
    ClickHeader(Files(*form), 0); // the Size mark went: by name, ascending
    EXPECT_EQ(Names(*form->GetFilesModel()), (List{"Another", "Disk"}));
    ClickHeader(Files(*form), 0);
    EXPECT_EQ(Names(*form->GetFilesModel()), (List{"Disk", "Another"}));
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
}
