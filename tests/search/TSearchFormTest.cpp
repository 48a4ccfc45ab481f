#include "search/TSearchForm.h"

#include "actions/TalCatalogConnection.h"
#include "actions/TalCatalogManager.h"
#include "app/TMainForm.h"
#include "app/TalListView.h"
#include "browse/TalFileListModel.h"
#include "core/VolumeItemInfo.h"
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
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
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
        TalSQLiteDatabase catalog(3, 1000);
        catalog.Open(_m_Catalog.File().c_str());
        catalog.BeginTransaction(0);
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

    std::unique_ptr<TMainForm> Start()
    {
        auto form = std::make_unique<TMainForm>(_m_Program);
        EXPECT_FALSE(form->GetTerminated());
        QTreeWidgetItem* root = form->TVCatalogs->topLevelItem(0);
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

    QTest::mouseClick(search->BSearch, Qt::LeftButton);
    ASSERT_EQ(_m_Messages.Messages.size(), 1u);
    EXPECT_EQ(_m_Messages.Messages[0].text, "Enter a pattern in Name box!");

    search->EName->setText("  deep* ");
    QTest::mouseClick(search->BSearch, Qt::LeftButton);
    EXPECT_EQ(search->EName->text(), "deep*"); // put back trimmed
    ASSERT_EQ(search->LVSearch->topLevelItemCount(), 1);
    QTreeWidgetItem* row = search->LVSearch->topLevelItem(0);
    EXPECT_EQ(row->text(0), "deep");
    EXPECT_EQ(row->text(1), "txt");
    EXPECT_EQ(row->text(5), "/media/a/Music/Rock/Deep/");
    EXPECT_EQ(row->text(6), "Disk A");
    EXPECT_EQ(search->SBSearch->currentMessage(), "1 file loaded...");
    EXPECT_TRUE(search->BSearch->isEnabled());
    EXPECT_FALSE(search->BStop->isEnabled());

    emit search->LVSearch->itemDoubleClicked(row, 0);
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
    QTreeWidgetItem* volume = form->TVCatalogs->topLevelItem(0)->child(0);
    volume->setExpanded(true);
    for (int i = 0; i < volume->childCount(); ++i)
        if (volume->child(i)->text(0) == "Music")
            music = volume->child(i);
    ASSERT_NE(music, nullptr);
    form->TVCatalogs->setCurrentItem(music);
    form->TVCatalogsClick();

    auto* search = form->findChild<TSearchForm*>();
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
    EXPECT_EQ(search->LVSearch->topLevelItemCount(), 2);
    search->hide();
    form->MMShowLastSearchResults->trigger();
    EXPECT_TRUE(search->isVisible());
    EXPECT_FALSE(search->BSearch->isEnabled());
    EXPECT_TRUE(search->BClose->isEnabled());
}
