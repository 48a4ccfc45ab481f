// The main window used the way a person uses it, with input arriving while an
// operation runs: mouse clicks on the viewports, the tool bar and pop-up menus,
// close requests.
#include "app/TApplicationForms.h"
#include "app/TCatalogTreeNode.h"
#include "app/TalListView.h"
#include "browse/TalFileListModel.h"
#include "browse/TalStoredBlob.h"
#include "chrome/TOptionsRenameForm.h"
#include "chrome/TWaitForm.h"
#include "core/TalBusyState.h"
#include "search/TSearchForm.h"
#include "tests/app/BrowseWindow.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/TestCatalog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <gmock/gmock.h>

namespace
{
// Adds a second catalog, Other, beside the sample's Disks and starts the window with real wait,
// search and rename forms, so actions that show them run as in the program.
class BusyWindowTest : public BrowseWindowTest
{
  protected:
    void SetUp() override
    {
        BrowseWindowTest::SetUp();
        // A second catalog, "Other", with one volume holding one file.
        other = dir.File("other.qnc");
        {
            // Scoped so the catalog object is gone before the master row is added and a window
            // opens the file.
            TestCatalog catalog(other, "Other");
            const std::int32_t volume = catalog.AddVolume("Elsewhere");
            catalog.AddFile(volume, {.name = "elsewhere", .ext = "txt", .size = 3});
        }
        // A path relative to the program folder; the search test compares GetFileName with other,
        // the full path.
        RunMasterSQL("insert into Catalogs (Name, Path) values ('Other', './other.qnc')");
    }

    std::unique_ptr<TMainForm> StartWithForms()
    {
        auto form = std::make_unique<TMainForm>(ProgramPath(), &forms);
        forms.WaitForm = new TWaitForm(form.get());
        forms.SearchForm = new TSearchForm(form.get());
        forms.OptionsRenameForm = new TOptionsRenameForm(form.get());
        form->show();
        // Waiting for exposure gives the widgets their layout, so visual rectangles are valid for
        // mouse clicks.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    // Top-level node by caption; a missing caption records a failure and returns null.
    static QTreeWidgetItem* Top(TMainForm& form, const QString& caption)
    {
        for (int i = 0; i < form.TVCatalogs->topLevelItemCount(); ++i)
            if (form.TVCatalogs->topLevelItem(i)->text(0) == caption)
                return form.TVCatalogs->topLevelItem(i);
        ADD_FAILURE() << caption.toStdString();
        return nullptr;
    }

    static void MouseClickNode(TMainForm& form, QTreeWidgetItem* node)
    {
        // Scrolling first keeps the node's rectangle inside the viewport, so the click lands on
        // it.
        form.TVCatalogs->scrollToItem(node);
        QTest::mouseClick(form.TVCatalogs->viewport(), Qt::LeftButton, {},
                          form.TVCatalogs->visualItemRect(node).center());
    }

    // Row by the Name column as displayed, without extension; a miss records a failure and returns
    // -1.
    static int Row(TMainForm& form, const QString& name)
    {
        const TalVolumeItemModel& model = *form.GetFilesModel();
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.data(model.index(row, 0), Qt::DisplayRole).toString() == name)
                return row;
        ADD_FAILURE() << name.toStdString();
        return -1;
    }

    static void MouseClickRow(TMainForm& form, const QString& name)
    {
        // Uses whichever view the list currently shows, so the click goes where a user would see
        // the row.
        QAbstractItemView* view = form.LVFiles->GetCurrentView();
        const QModelIndex index = form.GetFilesModel()->index(Row(form, name), 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    // Types a new name into the rename window when the action opens it.
    void RenameWith(TMainForm& form, const QString& name)
    {
        // The rename window holds up the click that opens it, so the typing is queued to run from
        // inside that wait; OK then renames.
        QTimer::singleShot(0, &form,
                           [this, name]
                           {
                               TOptionsRenameForm* window = forms.OptionsRenameForm;
                               ASSERT_TRUE(window->isVisible());
                               window->EName->setText(name);
                               QTest::mouseClick(window->BOK, Qt::LeftButton);
                           });
    }

    TApplicationForms forms;
    std::string other;
};
} // namespace

TEST_F(BusyWindowTest, MouseClickOnAPictureDescribesThatPicture)
{
    TestCatalog& c = *sample->catalog;
    // Three extra files in Music, each with a compressed comment that names it.
    for (const char* name : {"rose", "tulip", "wizard"})
        c.AddFile(sample->disk,
                  {.parentId = sample->music,
                   .name = name,
                   .ext = "txt",
                   .fileType = 5,
                   .comment = TalStoredBlob::CompressDescription(std::string("about ") + name)});
    // Committed before the window starts, so its first listing includes them.
    c.Commit();
    auto form = StartWithForms();
    Click(*form, Node(*form, {"Disks", "Disk", "Music"}));
    // Each click shows the clicked item, not the one clicked before it.
    for (const char* name : {"rose", "wizard", "tulip", "rose"})
    {
        // Revisiting rose last catches a description left over from the previous click.
        MouseClickRow(*form, name);
        EXPECT_EQ(form->MGenericFileDescription->toPlainText().toStdString(),
                  std::string("about ") + name);
    }
    // The keyboard moves the same way.
    QTest::keyClick(form->LVFiles->GetCurrentView(), Qt::Key_Down);
    EXPECT_EQ(form->MGenericFileDescription->toPlainText().toStdString(), "about tulip");
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
}

TEST_F(BusyWindowTest, VolumeSelectedInTheListIsRenamedFromTheToolBarAndDeletedFromThePopUpMenu)
{
    auto form = StartWithForms();
    MouseClickNode(*form, Top(*form, "Disks"));
    MouseClickRow(*form, "Another");
    // A tool button takes the click; the list still decides which volume.
    RenameWith(*form, "Renamed");
    // The list's selection decides the volume even though the tool button took the click: Id 2 is
    // Another.
    QTest::mouseClick(form->TBMain->widgetForAction(form->ARenameVolume), Qt::LeftButton);
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
    EXPECT_EQ(ReadRow(sample->path, "select Name from Volumes where Id = 2"), "Renamed");

    MouseClickNode(*form, Top(*form, "Disks"));
    MouseClickRow(*form, "Renamed");
    QAbstractItemView* view = form->LVFiles->GetCurrentView();
    const QRect rect = view->visualRect(form->GetFilesModel()->index(Row(*form, "Renamed"), 0));
    // A mouse context-menu event at the row's centre opens the pop-up menu as a right click would.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, rect.center(),
                                view->viewport()->mapToGlobal(rect.center()));
    QApplication::sendEvent(view->viewport(), &menuEvent);
    ASSERT_TRUE(form->PMFiles->isVisible());
    // The queued Yes answers the deletion question, which Errors reports as the one message.
    messages.Answers = {TalMessageSink::Answer::Yes};
    QTest::mouseClick(form->PMFiles, Qt::LeftButton, {},
                      form->PMFiles->actionGeometry(form->ADeleteVolume).center());
    EXPECT_THAT(Errors(),
                testing::ElementsAre("Delete volume \"Renamed\" and everything catalogued in it?"));
    // Only Disk remains in the sample catalog.
    EXPECT_EQ(CountRows(sample->path, "Volumes"), 1);
    EXPECT_EQ(ReadRow(sample->path, "select Name from Volumes"), "Disk");
}

// A volume opened from the list (a double click there selects it in the
// tree), then "Rename volume" from the main menu: the menu enabled it for the
// tree's volume, so that is the one renamed, not the list's (empty) selection.
TEST_F(BusyWindowTest, MainMenuCommandsActOnTheTreeAfterWorkInTheList)
{
    auto form = StartWithForms();
    MouseClickNode(*form, Top(*form, "Disks"));
    DoubleClickRow(form->LVFiles->GetCurrentView(), Row(*form, "Another"));
    ASSERT_EQ(form->TVCatalogs->currentItem()->text(0), "Another");

    // Opens the File menu by clicking its title in the menu bar, as a user does.
    const QRect title = form->menuBar()->actionGeometry(form->MMFile->menuAction());
    QTest::mouseClick(form->menuBar(), Qt::LeftButton, {}, title.center());
    ASSERT_TRUE(form->MMFile->isVisible());
    ASSERT_TRUE(form->ARenameVolume->isEnabled());
    RenameWith(*form, "Renamed");
    QTest::mouseClick(form->MMFile, Qt::LeftButton, {},
                      form->MMFile->actionGeometry(form->ARenameVolume).center());
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
    // Id 2 is the volume the tree selected.
    EXPECT_EQ(ReadRow(sample->path, "select Name from Volumes where Id = 2"), "Renamed");
}

TEST_F(BusyWindowTest, ClickOnAnotherCatalogDuringAVolumeDeletionChangesNothingThere)
{
    auto form = StartWithForms();
    MouseClickNode(*form, Top(*form, "Disks"));
    form->TVCatalogs->expandItem(Top(*form, "Disks"));
    MouseClickNode(*form, Top(*form, "Disks")->child(0)); // "Another", sorted by name
    ASSERT_EQ(form->TVCatalogs->currentItem()->text(0), "Another");

    // Set inside the question, to prove the clicks arrived while the deletion was busy.
    bool clickedWhileBusy = false;
    messages.Answers = {TalMessageSink::Answer::Yes};
    // Runs inside the confirmation: one click at once and one queued for the event loop, both on
    // the other catalog.
    messages.OnMessage = [&](const TalMessageSink::Message&)
    {
        // The question is the operation's first step; the user clicks on.
        clickedWhileBusy = TalBusyState::Active();
        MouseClickNode(*form, Top(*form, "Other"));
        QTimer::singleShot(0, form.get(), [&] { MouseClickNode(*form, Top(*form, "Other")); });
    };
    // Deletes the tree's volume, Another; the Yes answer lets it proceed after the clicks.
    form->ADeleteVolume->trigger();
    messages.OnMessage = nullptr;
    EXPECT_TRUE(clickedWhileBusy);
    // Only Another went; Other keeps its volume and its file, so the busy clicks moved nothing.
    EXPECT_EQ(ReadRow(sample->path, "select group_concat(Name) from Volumes"), "Disk");
    EXPECT_EQ(ReadRow(other, "select group_concat(Name) from Volumes"), "Elsewhere");
    EXPECT_EQ(CountRows(other, "Files1"), 1);
    // Input reaches the window again afterwards.
    MouseClickNode(*form, Top(*form, "Other"));
    EXPECT_EQ(form->TVCatalogs->currentItem(), Top(*form, "Other"));
}

TEST_F(BusyWindowTest, ClosingTheMainWindowDuringACompactionIsRefused)
{
    auto form = StartWithForms();
    MouseClickNode(*form, Top(*form, "Disks"));
    bool closed = true;
    // Tries to close the window from inside the compaction's message; closed keeps the answer.
    messages.OnMessage = [&](const TalMessageSink::Message&) { closed = form->close(); };
    form->ACompactCatalog->trigger();
    messages.OnMessage = nullptr;
    EXPECT_FALSE(closed);
    EXPECT_TRUE(form->isVisible());
    // The catalog stays open after the refused close, and a later close is accepted.
    ASSERT_NE(form->GetCatalogDatabase()->GetHandle(), nullptr);
    EXPECT_TRUE(form->close());
}

TEST_F(BusyWindowTest, SearchOpenedOnACatalogRunsThereAfterAnotherWasClicked)
{
    auto form = StartWithForms();
    MouseClickNode(*form, Top(*form, "Disks"));
    // The search opens on the current catalog, Disks.
    form->ASearch->trigger();
    TSearchForm* search = forms.SearchForm;
    ASSERT_TRUE(search->isVisible());
    MouseClickNode(*form, Top(*form, "Other"));
    // The main window now has Other open while the search window stays up.
    ASSERT_EQ(form->GetCatalogDatabase()->GetFileName(), other);

    search->EName->setText("*.txt");
    QTest::mouseClick(search->BSearch, Qt::LeftButton);
    std::vector<std::string> names;
    for (int i = 0; i < search->LVSearch->topLevelItemCount(); ++i)
        names.push_back(search->LVSearch->topLevelItem(i)->text(0).toStdString());
    // Results come from Disks: its top is found, Other's elsewhere is not.
    EXPECT_THAT(names, testing::Contains("top"));
    EXPECT_THAT(names, testing::Not(testing::Contains("elsewhere")));
    // The main window goes on with the catalog it had open.
    EXPECT_EQ(form->GetCatalogDatabase()->GetFileName(), other);
    EXPECT_THAT(Errors(), testing::IsEmpty());
}

TEST_F(BusyWindowTest, StopWorksOnceTheWaitWindowIsUpAndTheMainWindowStaysOpen)
{
    TestCatalog& c = *sample->catalog;
    // 200 extra files give the search enough rows to be stopped partway.
    for (int i = 0; i < 200; ++i)
        c.AddFile(sample->disk, {.parentId = sample->docs, .name = "many" + std::to_string(i)});
    c.Commit();
    auto form = StartWithForms();
    MouseClickNode(*form, Top(*form, "Disks"));
    form->ASearch->trigger();
    TSearchForm* search = forms.SearchForm;
    search->EName->setText("*");

    bool waitShown = false;
    bool mainClosed = true;
    // Queued on the search window, so it runs while the search click is being handled.
    QTimer::singleShot(0, search,
                       [&]
                       {
                           // As if half a second had passed: the wait window is up.
                           forms.WaitForm->TimerShowTimer();
                           waitShown = forms.WaitForm->isVisible();
                           // A close asked for mid-search must be refused.
                           mainClosed = form->close();
                           // Stop is clicked while the search runs; the search click then returns.
                           QTest::mouseClick(search->BStop, Qt::LeftButton);
                       });
    QTest::mouseClick(search->BSearch, Qt::LeftButton);
    EXPECT_TRUE(waitShown);
    EXPECT_FALSE(mainClosed);
    EXPECT_TRUE(form->isVisible());
    // The wait window is gone once the search ends.
    EXPECT_FALSE(forms.WaitForm->isVisible());
    EXPECT_GT(search->LVSearch->topLevelItemCount(), 0);
    // Some rows but fewer than the 200 added: the stop cut the search short.
    EXPECT_LT(search->LVSearch->topLevelItemCount(), 200);
    // The search can be started again.
    EXPECT_TRUE(search->BSearch->isEnabled());
}

// The search reads its catalog on a connection of its own: once it has ended
// nothing of it holds the file, so the main window writes there at once (a
// reader left behind would make the deletion wait, then fail as locked).
TEST_F(BusyWindowTest, AVolumeIsDeletedRightAfterASearchOfItsCatalog)
{
    auto form = StartWithForms();
    MouseClickNode(*form, Top(*form, "Disks"));
    form->ASearch->trigger();
    TSearchForm* search = forms.SearchForm;
    search->EName->setText("*");
    // A full search first, so the catalog has just been read before the deletion.
    QTest::mouseClick(search->BSearch, Qt::LeftButton);
    ASSERT_GT(search->LVSearch->topLevelItemCount(), 0);
    // Only hidden; the deletion below must still find the file free.
    search->hide();

    form->TVCatalogs->expandItem(Top(*form, "Disks"));
    MouseClickNode(*form, Top(*form, "Disks")->child(0)); // "Another", sorted by name
    ASSERT_EQ(form->TVCatalogs->currentItem()->text(0), "Another");
    messages.Answers = {TalMessageSink::Answer::Yes};
    form->ADeleteVolume->trigger();
    // The confirmation is the only message: no lock error followed.
    EXPECT_THAT(Errors(),
                testing::ElementsAre("Delete volume \"Another\" and everything catalogued in it?"));
    // Another is gone and Disk remains.
    EXPECT_EQ(ReadRow(sample->path, "select group_concat(Name) from Volumes"), "Disk");
}
