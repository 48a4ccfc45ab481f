/*
 * Tests the main window's duplicate features over a master.db3 copied into a temporary directory,
 * where SetUp registers the Home, Backup and Plain catalogs before any window exists. Start then
 * builds and shows a TMainForm over that directory. The tests drive it with mouse and key events:
 * first the pop-up action that finds files with the same content as a file in the list, then the
 * Tools window that groups duplicates by name and size or by checksum. Static helpers find tree
 * nodes and list rows by caption, and flatten result lists into strings that can be compared.
 */
#include "actions/TalCatalogConnection.h"
#include "actions/TalCatalogManager.h"
#include "app/TMainForm.h"
#include "app/TalListView.h"
#include "browse/TalFileListModel.h"
#include "search/TDuplicatesForm.h"
#include "search/TSearchForm.h"
#include "storage/TalSQLiteDatabase.h"
#include "tests/search/DuplicateCatalogs.h"
#include "tests/support/MasterDatabase.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/QtApplication.h"
#include "tests/support/TempDir.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// The main window over a fresh master.db3 that registers the catalogs of
// DuplicateCatalogs: Backup, Home and Plain (no checksum tables).
class DuplicatesWindowTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureApplication();
        // The trailing slash lets file names such as master.db3 be appended directly, and
        // TMainForm receives the same prefix.
        program = dir.Path().string() + "/";
        CopyMasterDatabase(dir);
        // The registrations go through connections that are local to SetUp, so the form built
        // later learns of them only from master.db3.
        TalSQLiteDatabase master(3, 1000);
        master.Open((program + "master.db3").c_str());
        TalCatalogConnection catalog(1000);
        TalCatalogManager manager(&master, &catalog, program);
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(manager.RegisterCatalog("Home", catalogs.home));
        ASSERT_TRUE(manager.RegisterCatalog("Backup", catalogs.backup));
        ASSERT_TRUE(manager.RegisterCatalog("Plain", catalogs.plain));
    }

    std::unique_ptr<TMainForm> Start()
    {
        auto form = std::make_unique<TMainForm>(program);
        // This is non-fatal, so a form that terminated while being built fails the test without
        // stopping it here.
        EXPECT_FALSE(form->GetTerminated());
        form->show();
        // Clicks below are computed in widget coordinates, so the window must be on screen before
        // any of them is made.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    static QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& caption)
    {
        // A collapsed parent gives its children an empty visual rectangle, so expanding it first
        // lets a later click reach the child. A missing caption records a failure that names it,
        // and the method returns null.
        parent->setExpanded(true);
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == caption)
                return parent->child(i);
        ADD_FAILURE() << caption.toStdString();
        return nullptr;
    }

    static QTreeWidgetItem* Top(TMainForm& form, const QString& caption)
    {
        // Only top-level items, which are the catalog nodes, are searched.
        for (int i = 0; i < form.TVCatalogs->topLevelItemCount(); ++i)
            if (form.TVCatalogs->topLevelItem(i)->text(0) == caption)
                return form.TVCatalogs->topLevelItem(i);
        ADD_FAILURE() << caption.toStdString();
        return nullptr;
    }

    static void MouseClickNode(TMainForm& form, QTreeWidgetItem* node)
    {
        // Scrolling first keeps the centre of the item's rectangle inside the viewport, where the
        // click can land.
        form.TVCatalogs->scrollToItem(node);
        QTest::mouseClick(form.TVCatalogs->viewport(), Qt::LeftButton, {},
                          form.TVCatalogs->visualItemRect(node).center());
    }

    static QRect RowRect(TMainForm& form, const QString& name)
    {
        // Column 0 holds the name without its extension, so notes.txt is found as "notes".
        const TalVolumeItemModel& model = *form.GetFilesModel();
        QAbstractItemView* view = form.LVFiles->GetCurrentView();
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.data(model.index(row, 0), Qt::DisplayRole).toString() == name)
            {
                view->scrollTo(model.index(row, 0));
                return view->visualRect(model.index(row, 0));
            }
        ADD_FAILURE() << name.toStdString();
        return {};
    }

    // A left click on the row, then the pop-up menu on it.
    static void PopUpOnRow(TMainForm& form, const QString& name)
    {
        QAbstractItemView* view = form.LVFiles->GetCurrentView();
        const QRect rect = RowRect(form, name);
        // The left click makes the row current, so the menu's actions are enabled for that file.
        // The context-menu event is then sent straight to the viewport rather than made by a right
        // click.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, rect.center(),
                                    view->viewport()->mapToGlobal(rect.center()));
        QApplication::sendEvent(view->viewport(), &menuEvent);
        // A fatal assertion here returns only from this helper; the calling test keeps running.
        ASSERT_TRUE(form.PMFiles->isVisible());
    }

    static std::vector<std::string> Rows(const QTreeWidget* list, std::vector<int> columns)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
        {
            std::string row;
            // Each top-level item becomes its chosen columns joined by "|", and children are
            // ignored. For example, {0, 1, 5, 6} on a result gives "notes|txt|/media/a/|Disk A".
            // An empty first cell gets no separator after it, because row is still empty.
            for (int column : columns)
                row += (row.empty() ? "" : "|") + list->topLevelItem(i)->text(column).toStdString();
            rows.push_back(row);
        }
        return rows;
    }

    TempDir dir;
    // dir is declared before catalogs, so the directory exists when DuplicateCatalogs is built in
    // it, and it outlives catalogs on destruction.
    DuplicateCatalogs catalogs{dir};
    std::string program;
    // Messages the form would show are recorded here, so tests can check their text or that there
    // were none.
    MessageRecorder messages;
};
} // namespace

TEST_F(DuplicatesWindowTest, FindSameContentOnAFileShowsItsCopiesAndKeepsTheCriteria)
{
    auto form = Start();
    // Making the Home catalog current first makes the search cover the whole catalog, as the
    // unchanged "Search in catalog..." heading below confirms.
    MouseClickNode(*form, Top(*form, "Home"));
    form->ASearch->trigger();
    auto* search = form->findChild<TSearchForm*>();
    ASSERT_NE(search, nullptr);
    search->EName->setText("*.iso");
    QTest::mouseClick(search->BSearch, Qt::LeftButton);
    // Three .iso results fill the list first, so the checks below show those rows replaced while
    // the name pattern and scope stay as they were.
    ASSERT_EQ(search->LVSearch->topLevelItemCount(), 3);
    search->hide();

    MouseClickNode(*form, Child(Top(*form, "Home"), "Disk A"));
    PopUpOnRow(*form, "notes");
    ASSERT_TRUE(form->PMFiles->actions().contains(form->AFindSameContent));
    EXPECT_TRUE(form->AFindSameContent->isEnabled());
    // Opening or searching (its folder) is still what the list allows on a file.
    EXPECT_TRUE(form->AOpenFromOriginalLocation->isEnabled());
    EXPECT_TRUE(form->ASearch->isEnabled());
    // The click lands on the action's own rectangle inside the open menu.
    QTest::mouseClick(form->PMFiles, Qt::LeftButton, {},
                      form->PMFiles->actionGeometry(form->AFindSameContent).center());

    EXPECT_TRUE(search->isVisible());
    // notes.txt of Disk A and NOTES.TXT of Disk B: same checksum, other case.
    EXPECT_EQ(
        Rows(search->LVSearch, {0, 1, 5, 6}),
        (std::vector<std::string>{"notes|txt|/media/a/|Disk A", "NOTES|TXT|/media/b/|Disk B"}));
    EXPECT_EQ(search->SBSearch->currentMessage(), "2 files with the same content...");
    EXPECT_EQ(search->EName->text(), "*.iso");
    EXPECT_EQ(search->LSearchWhere->text(), "Search in catalog...");

    // A result locates its file as a search result does.
    emit search->LVSearch->itemDoubleClicked(search->LVSearch->topLevelItem(1), 0);
    EXPECT_EQ(form->TVCatalogs->currentItem()->text(0), "Disk B");
    const QModelIndex current = form->LVFiles->GetCurrentView()->selectionModel()->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(form->GetFilesModel()->Item(current.row()).Name, "NOTES");

    // Not on a folder, nor on a file of a volume without checksums.
    MouseClickNode(*form, Child(Top(*form, "Home"), "Disk A"));
    PopUpOnRow(*form, "photos");
    EXPECT_FALSE(form->AFindSameContent->isEnabled());
    EXPECT_TRUE(form->ASearch->isEnabled()); // the folder's own actions are untouched
    form->PMFiles->hide();
    MouseClickNode(*form, Child(Top(*form, "Home"), "Old"));
    PopUpOnRow(*form, "big");
    EXPECT_FALSE(form->AFindSameContent->isEnabled());
    form->PMFiles->hide();
    EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(DuplicatesWindowTest, DuplicatesWindowFindsGroupsByNameAndSizeOrChecksum)
{
    auto form = Start();
    ASSERT_TRUE(form->MMTools->actions().contains(form->ADuplicates));
    // The Tools menu is opened at a fixed point in the window so that its action geometry can be
    // clicked.
    form->MMTools->popup(form->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(form->MMTools->isVisible());
    QTest::mouseClick(form->MMTools, Qt::LeftButton, {},
                      form->MMTools->actionGeometry(form->ADuplicates).center());
    auto* window = form->findChild<TDuplicatesForm*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    std::vector<std::string> volumes;
    for (int row = 0; row < window->LBVolumes->count(); ++row)
        volumes.push_back(window->LBVolumes->item(row)->text().toStdString());
    // Catalogs in the tree's order.
    EXPECT_EQ(volumes, (std::vector<std::string>{"Backup:Disk A", "Home:Disk A", "Home:Disk B",
                                                 "Home:Old  (no checksums)",
                                                 "Plain:Plain  (no checksums)"}));

    // Until the match box is changed, the search is by name and size. a.bin comes from the Plain
    // catalog, which this match can use without checksum tables.
    QTest::mouseClick(window->BFind, Qt::LeftButton);
    EXPECT_EQ(Rows(window->TVDuplicates, {0, 2}),
              (std::vector<std::string>{"big.iso|4", "holiday.jpg|3", "notes.txt|3", "a.bin|2"}));
    QTreeWidgetItem* big = window->TVDuplicates->topLevelItem(0);
    EXPECT_EQ(big->childCount(), 0); // paths are read when the group opens
    QTest::mouseClick(window->TVDuplicates->viewport(), Qt::LeftButton, {},
                      window->TVDuplicates->visualItemRect(big).center());
    // Key_Right on the current group expands it, which fills in its four paths.
    QTest::keyClick(window->TVDuplicates, Qt::Key_Right);
    EXPECT_TRUE(big->isExpanded());
    ASSERT_EQ(big->childCount(), 4);
    EXPECT_EQ(big->child(0)->text(0), "/mnt/backup/big.iso");
    EXPECT_EQ(big->child(0)->text(1), "Backup:Disk A");
    EXPECT_EQ(big->child(3)->text(0), "/media/old/big.iso");
    // The 12 files are 4+3+3+2 from the group counts above. Only the first 22 characters, ending
    // with the leading digits of the wasted size, are compared.
    EXPECT_EQ(window->SBDuplicates->currentMessage().left(22), "4 groups, 12 files, 30");

    QTest::keyClick(window->CBMatch, Qt::Key_Down); // "Checksum"
    EXPECT_EQ(window->CBMatch->currentText(), "Checksum");
    QListWidgetItem* backup = window->LBVolumes->item(0);
    QTest::mouseClick(window->LBVolumes->viewport(), Qt::LeftButton, {},
                      window->LBVolumes->visualItemRect(backup).center());
    // Space toggles the check box of the current entry, which leaves Backup unchecked.
    QTest::keyClick(window->LBVolumes, Qt::Key_Space);
    EXPECT_EQ(backup->checkState(), Qt::Unchecked);
    QTest::mouseClick(window->BFind, Qt::LeftButton);
    // By checksum, Backup is out and Home's big.iso copies differ in content, so no big.iso group
    // is left. notes.txt keeps its Home Disk A and Disk B copies, and holiday.jpg keeps three Home
    // copies, counting renamed.jpg.
    EXPECT_EQ(Rows(window->TVDuplicates, {0, 2}),
              (std::vector<std::string>{"holiday.jpg|3", "notes.txt|2"}));
    // Old and Plain are still checked but have no checksums, so the status bar names them as left
    // out.
    EXPECT_TRUE(window->SBDuplicates->currentMessage().endsWith(
        "left out, no checksums: Home:Old, Plain:Plain"))
        << window->SBDuplicates->currentMessage().toStdString();
    EXPECT_TRUE(messages.Messages.empty());

    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}
