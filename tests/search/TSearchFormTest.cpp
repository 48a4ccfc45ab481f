/*
 * Tests the search window as opened from the main window, over a SearchCatalog registered as
 * "Search" in a master.db3 copied into a temporary directory. SetUp first writes a Deep folder
 * holding deep.txt under Music/Rock, and AddFiles can add thousands of files to Disk B's root for
 * searches that run long. Start builds the main window and makes the catalog node current by
 * calling the click handler directly, so no window has to be shown. The tests cover the
 * empty-pattern message, trimming, how the tree node sets the scope, stopping a search, showing
 * the last results and locating a result in the tree.
 */
#include "search/TSearchForm.h"

#include "actions/TalCatalogConnection.h"
#include "actions/TalCatalogManager.h"
#include "app/TMainForm.h"
#include "app/TalListView.h"
#include "browse/TalFileListModel.h"
#include "core/VolumeItemInfo.h"
#include "search/TalSearch.h"
#include "search/TalSearchResultModel.h"
#include "storage/TalSQLiteDatabase.h"
#include "tests/search/SearchCatalog.h"
#include "tests/support/MasterDatabase.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/QtApplication.h"
#include "tests/support/TempDir.h"

#include <QAbstractItemView>
#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// The main window over a fresh master.db3 with one registered catalog whose
// file deep.txt sits three folders down: Disk A / Music / Rock / Deep.
class TSearchFormTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureApplication();
        _m_Program = _m_Dir.Path().string() + "/";
        CopyMasterDatabase(_m_Dir);
        // The rows are added inside one transaction, before the catalog is registered.
        TalSQLiteDatabase catalog(3, 1000);
        catalog.Open(_m_Catalog.File().c_str());
        catalog.BeginTransaction(0);
        // rock holds the Rock folder's id as set by the SearchCatalog constructor. Deep gets its
        // parent's path and its own name, and a search reports its file at
        // /media/a/Music/Rock/Deep/.
        const std::int32_t deep =
            SearchCatalog::AddFolder(catalog, 1, _m_Catalog.rock, "/media/a/Music/Rock/", "Deep");
        SearchCatalog::AddFile(catalog, 1, deep, "deep", "txt", 77);
        catalog.CommitTransaction();

        TalSQLiteDatabase master(3, 1000);
        master.Open((_m_Program + "master.db3").c_str());
        TalCatalogConnection connection(1000);
        TalCatalogManager manager(&master, &connection, _m_Program);
        ASSERT_TRUE(manager.RegisterCatalog("Search", _m_Catalog.File()));
    }

    // Files many0.dat ... on Disk B, for results that take a while to arrive.
    void AddFiles(int count)
    {
        TalSQLiteDatabase catalog(3, 1000);
        catalog.Open(_m_Catalog.File().c_str());
        catalog.BeginTransaction(0);
        for (int i = 0; i < count; ++i)
            SearchCatalog::AddFile(catalog, 2, 0, "many" + std::to_string(i), "dat", i);
        catalog.CommitTransaction();
    }

    static QString Cell(const TSearchForm& search, int row, int column)
    {
        return search.LVSearch->model()->index(row, column).data().toString();
    }

    static int Rows(const TSearchForm& search) { return search.LVSearch->model()->rowCount(); }

    static void DoubleClickRow(TSearchForm& search, int row)
    {
        // The row's rectangle exists only once the search window is on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&search));
        const QModelIndex index = search.LVSearch->model()->index(row, 0);
        search.LVSearch->scrollTo(index);
        // A double click is a click followed by a second press.
        const QPoint centre = search.LVSearch->visualRect(index).center();
        QTest::mouseClick(search.LVSearch->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(search.LVSearch->viewport(), Qt::LeftButton, {}, centre);
    }

    static void ClickNode(TMainForm& form, QTreeWidgetItem* node)
    {
        form.TVCatalogs->scrollToItem(node);
        QTest::mouseClick(form.TVCatalogs->viewport(), Qt::LeftButton, {},
                          form.TVCatalogs->visualItemRect(node).center());
    }

    static QTreeWidgetItem* Child(QTreeWidgetItem* node, const QString& caption)
    {
        node->setExpanded(true);
        for (int i = 0; i < node->childCount(); ++i)
            if (node->child(i)->text(0) == caption)
                return node->child(i);
        ADD_FAILURE() << caption.toStdString();
        return nullptr;
    }

    std::unique_ptr<TMainForm> Start()
    {
        auto form = std::make_unique<TMainForm>(_m_Program);
        EXPECT_FALSE(form->GetTerminated());
        QTreeWidgetItem* root = form->TVCatalogs->topLevelItem(0);
        // The form is never shown. Setting the current item and calling TVCatalogsClick selects
        // the catalog without mouse events, so the searches in most tests cover the whole catalog.
        form->TVCatalogs->setCurrentItem(root);
        form->TVCatalogsClick();
        return form;
    }

    TempDir _m_Dir;
    SearchCatalog _m_Catalog{_m_Dir};
    std::string _m_Program;
    MessageRecorder _m_Messages;
};
} // namespace

TEST_F(TSearchFormTest, SearchesTheSelectedCatalogAndLocatesAResultThreeFoldersDown)
{
    auto form = Start();
    form->ASearch->trigger();
    auto* search = form->findChild<TSearchForm*>();
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->isVisible());
    EXPECT_EQ(search->LSearchWhere->text(), "Search in catalog...");

    // With the name box empty, the click shows one message and runs no search.
    QTest::mouseClick(search->BSearch, Qt::LeftButton);
    ASSERT_EQ(_m_Messages.Messages.size(), 1u);
    EXPECT_EQ(_m_Messages.Messages[0].text, "Enter a pattern in Name box!");

    // Spaces around the pattern are trimmed before searching, and the trimmed text is written
    // back. Only deep.txt matches deep*.
    search->EName->setText("  deep* ");
    QTest::mouseClick(search->BSearch, Qt::LeftButton);
    EXPECT_EQ(search->EName->text(), "deep*"); // put back trimmed
    ASSERT_EQ(search->LVSearch->model()->rowCount(), 1);
    EXPECT_EQ(Cell(*search, 0, 0), "deep");
    EXPECT_EQ(Cell(*search, 0, 1), "txt");
    // Column 5 is the folder path with its trailing slash, and column 6 is the volume name.
    EXPECT_EQ(Cell(*search, 0, 5), "/media/a/Music/Rock/Deep/");
    EXPECT_EQ(Cell(*search, 0, 6), "Disk A");
    EXPECT_EQ(search->SBSearch->currentMessage(), "1 file loaded...");
    EXPECT_TRUE(search->BSearch->isEnabled());
    EXPECT_FALSE(search->BStop->isEnabled());

    // Locating the result opens Deep under Rock in the tree and makes deep the current row of the
    // file list.
    DoubleClickRow(*search, 0);
    QTreeWidgetItem* folder = form->TVCatalogs->currentItem();
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->text(0), "Deep");
    EXPECT_EQ(folder->parent()->text(0), "Rock");
    const QModelIndex current = form->LVFiles->GetCurrentView()->selectionModel()->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(form->GetFilesModel()->Item(current.row()).Name, "deep");
    EXPECT_EQ(_m_Messages.Messages.size(), 1u); // nothing more to say
}

TEST_F(TSearchFormTest, FolderScopeAndLastResults)
{
    auto form = Start();
    QTreeWidgetItem* music = nullptr;
    // This is Disk A, the first volume of the only catalog.
    QTreeWidgetItem* volume = form->TVCatalogs->topLevelItem(0)->child(0);
    volume->setExpanded(true);
    for (int i = 0; i < volume->childCount(); ++i)
        if (volume->child(i)->text(0) == "Music")
            music = volume->child(i);
    ASSERT_NE(music, nullptr);
    form->TVCatalogs->setCurrentItem(music);
    // Music is made current before any search window exists, so the window opened below starts
    // with folder scope.
    form->TVCatalogsClick();

    auto* search = form->findChild<TSearchForm*>();
    // findChild returns null when no search window has been made yet, so the window is hidden only
    // if it exists.
    if (search != nullptr)
        search->hide();
    form->MMShowLastSearchResults->trigger(); // nothing searched yet
    ASSERT_FALSE(_m_Messages.Messages.empty());
    EXPECT_EQ(_m_Messages.Messages.back().text, "There are no results in last search!");

    form->ASearch->trigger();
    search = form->findChild<TSearchForm*>();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->LSearchWhere->text(), "Search in folder...");
    search->EName->setText("*.txt");
    QTest::mouseClick(search->BSearch, Qt::LeftButton);
    // rock.txt below Music and deep.txt further down; not other.txt beside it.
    EXPECT_EQ(search->LVSearch->model()->rowCount(), 2);
    search->hide();
    // The last results reopen the hidden window with Search disabled and Close enabled.
    form->MMShowLastSearchResults->trigger();
    EXPECT_TRUE(search->isVisible());
    EXPECT_FALSE(search->BSearch->isEnabled());
    EXPECT_TRUE(search->BClose->isEnabled());
}

TEST_F(TSearchFormTest, SaysWhenNothingIsFoundAndWhenTheSearchWasStopped)
{
    // 20000 extra rows make a search long enough to be stopped after its first rows arrive.
    constexpr int Many = 20000;
    AddFiles(Many);
    auto form = Start();
    form->ASearch->trigger();
    auto* search = form->findChild<TSearchForm*>();
    ASSERT_NE(search, nullptr);

    search->EName->setText("nothing*");
    QTest::mouseClick(search->BSearch, Qt::LeftButton);
    // QTRY_COMPARE keeps processing events until the message matches or its timeout ends, since
    // results can arrive after the click returns.
    QTRY_COMPARE(search->SBSearch->currentMessage(), QString("No files found"));
    EXPECT_EQ(Rows(*search), 0);

    // Stop pressed as soon as the first rows are in the list.
    bool clicked = false;
    // The handler runs on every row insertion; clicked limits it to a single press of Stop.
    const QMetaObject::Connection stopper =
        QObject::connect(search->ResultModel(), &QAbstractItemModel::rowsInserted, search,
                         [&]
                         {
                             if (!clicked)
                                 QTest::mouseClick(search->BStop, Qt::LeftButton);
                             clicked = true;
                         });
    search->EName->setText("many*");
    QTest::mouseClick(search->BSearch, Qt::LeftButton);
    // Disconnecting keeps the full search later in this test from being stopped.
    QObject::disconnect(stopper);
    QTRY_VERIFY(search->BSearch->isEnabled());
    ASSERT_TRUE(clicked);
    const int rows = Rows(*search);
    // A row count strictly between 0 and 20000 shows that the stop took effect after some results
    // arrived and before all of them.
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, Many);
    // The message is the count text for the loaded rows followed by " (search stopped)".
    EXPECT_EQ(search->SBSearch->currentMessage().toStdString(),
              TalSearch::CountsText(0, rows) + " (search stopped)");

    // The same search left to run says how many it found, and nothing of a stop.
    search->EName->setText("many*");
    QTest::mouseClick(search->BSearch, Qt::LeftButton);
    // Left to run, the search loads all 20000 files, and the message makes no mention of a stop.
    QTRY_COMPARE(Rows(*search), Many);
    EXPECT_EQ(search->SBSearch->currentMessage(), QString("20000 files match search criteria..."));
}

TEST_F(TSearchFormTest, TheScopeNamesWhereItLooksAndFollowsTheTree)
{
    auto form = Start();
    // The form is shown here because ClickNode sends real mouse clicks to the tree.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTreeWidgetItem* catalog = form->TVCatalogs->topLevelItem(0);
    QTreeWidgetItem* disk = Child(catalog, "Disk A");
    ASSERT_NE(disk, nullptr);
    QTreeWidgetItem* music = Child(disk, "Music");
    QTreeWidgetItem* musical = Child(disk, "Musical");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(musical, nullptr);

    ClickNode(*form, music);
    form->ASearch->trigger();
    auto* search = form->findChild<TSearchForm*>();
    ASSERT_NE(search, nullptr);
    // Music holds rock.txt and deep.txt, which gives 2. Musical holds other.txt, which gives 1,
    // even though its path starts with /media/a/Music and it is excluded from Music. Disk A adds
    // top.txt, it's.txt and odd.txt in M_sic, which gives 6. The whole catalog adds b.txt on Disk
    // B, which gives 7.
    const struct
    {
        QTreeWidgetItem* node;
        const char* heading;
        const char* name;
        int txtFiles;
    } steps[] = {
        {music, "Search in folder...", "/media/a/Music", 2},
        {musical, "Search in folder...", "/media/a/Musical", 1},
        {disk, "Search in volume...", "Disk A", 6},
        {catalog, "Search in catalog...", "Search", 7},
    };
    // The search window stays open while the tree changes, so each click must update its heading
    // and scope label before the next search.
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        ClickNode(*form, step.node);
        ASSERT_EQ(form->TVCatalogs->currentItem(), step.node);
        EXPECT_EQ(search->LSearchWhere->text(), step.heading);
        EXPECT_EQ(search->LSearchScope->text(), step.name);
        search->EName->setText("*.txt");
        QTest::mouseClick(search->BSearch, Qt::LeftButton);
        QTRY_COMPARE(Rows(*search), step.txtFiles);
    }

    // Locating a result walks the tree down, and the search stays where it was.
    int deep = -1;
    // The last search covered the whole catalog, so deep's row is found by its name.
    for (int row = 0; row < Rows(*search); ++row)
        if (Cell(*search, row, 0) == "deep")
            deep = row;
    ASSERT_GE(deep, 0);
    DoubleClickRow(*search, deep);
    ASSERT_NE(form->TVCatalogs->currentItem(), nullptr);
    EXPECT_EQ(form->TVCatalogs->currentItem()->text(0), "Deep");
    // Locating moves the tree to Deep, but the heading and scope stay those of the search that
    // gave the result.
    EXPECT_EQ(search->LSearchWhere->text(), "Search in catalog...");
    EXPECT_EQ(search->LSearchScope->text(), "Search");
}

TEST_F(TSearchFormTest, ALargeResultListFillsAndShowsItsLastRows)
{
    constexpr int Many = 50000;
    AddFiles(Many);
    auto form = Start();
    form->ASearch->trigger();
    auto* search = form->findChild<TSearchForm*>();
    ASSERT_NE(search, nullptr);
    search->EName->setText("*");
    QTest::mouseClick(search->BSearch, Qt::LeftButton);
    // The nine files are top.txt, report.doc, it's.txt, song.mp3, rock.txt, other.txt, odd.txt,
    // b.txt and deep.txt from SetUp. "*" matches them all, for 50009.
    QTRY_COMPARE(Rows(*search), Many + 9); // the catalog's own nine files
    EXPECT_EQ(search->SBSearch->currentMessage(), QString("50009 files match search criteria..."));
    // The progress bar is hidden once loading has ended.
    EXPECT_FALSE(search->PBSearch->isVisible());

    // The last row is shown as the first is, and located from there.
    const int last = Rows(*search) - 1;
    EXPECT_EQ(Cell(*search, last, 0), "many49999");
    EXPECT_EQ(Cell(*search, last, 1), "dat");
    EXPECT_EQ(Cell(*search, last, 6), "Disk B");
    // Double-clicking the last row locates many49999 in Disk B's root.
    DoubleClickRow(*search, last);
    const QModelIndex current = form->LVFiles->GetCurrentView()->selectionModel()->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(form->GetFilesModel()->Item(current.row()).Name, "many49999");
}
