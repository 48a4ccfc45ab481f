// The properties, options and about windows opened from the main window with
// the keyboard, the tool bar and the menus.
#include "app/TCatalogTreeNode.h"
#include "app/TalListView.h"
#include "browse/TPropertiesForm.h"
#include "browse/TalFileListModel.h"
#include "chrome/TAboutForm.h"
#include "options/TOptionsForm.h"
#include "tests/app/BrowseWindow.h"
#include "tests/support/SQLiteFile.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>
#include <gmock/gmock.h>

namespace
{
using testing::ElementsAre;

QString Field(TPropertiesForm* form, const QWidget* page, const char* label)
{
    const QLineEdit* field = form->Field(page, label);
    return field != nullptr ? field->text() : QString("<none>");
}

// What the properties window showed for the selection, read while it is up.
struct Shown
{
    // Stays null when no properties window was visible.
    const QWidget* page = nullptr;
    QString name;
};

// Adds helpers to open the properties window by short-cut and to drive windows opened from tool
// bar buttons.
class TMainFormDialogsTest : public BrowseWindowTest
{
  protected:
    // Presses Ctrl+P in the widget and reads the properties window, then
    // closes it with Escape; no window: page stays null.
    Shown PressCtrlP(TMainForm& form, QWidget* where)
    {
        // The offscreen platform leaves the closed window active: short-cuts need the main one.
        QApplication::setActiveWindow(&form);
        // Filled by the timer callback, which runs inside the properties window's modal loop once
        // Ctrl+P opens it.
        Shown shown;
        QTimer::singleShot(0, &form,
                           [&]
                           {
                               auto* window = form.findChild<TPropertiesForm*>();
                               if (window == nullptr || !window->isVisible())
                                   return;
                               // Each page is checked and the last visible one is kept; one
                               // visible page is expected.
                               for (const QWidget* page : {window->PCatalog, window->PVolume,
                                                           window->PFolder, window->PFile})
                                   if (page->isVisible())
                                       shown.page = page;
                               shown.name = Field(window, shown.page, "Name:");
                               // Escape closes the window so keyClick below returns.
                               QTest::keyClick(window, Qt::Key_Escape);
                           });
        // When no window opens, the queued callback runs only during processEvents below and
        // returns early, leaving page null.
        QTest::keyClick(where, Qt::Key_P, Qt::ControlModifier);
        QApplication::processEvents(); // the check above runs before shown goes
        return shown;
    }

    TPropertiesForm* Window(TMainForm& form) { return form.findChild<TPropertiesForm*>(); }

    // Clicks the tool bar button of the action while step runs in the window it opens.
    void ClickTool(TMainForm& form, QAction* action, const std::function<void()>& step)
    {
        // Queued first so the step runs inside the modal window the button opens; widgetForAction
        // gives the tool bar button for the action.
        QTimer::singleShot(0, &form, step);
        QTest::mouseClick(form.TBMain->widgetForAction(action), Qt::LeftButton);
    }
};
} // namespace

TEST_F(TMainFormDialogsTest, PropertiesOfWhatTheTreeSelects)
{
    RunSQL(sample->path, "update Volumes set Serial = 0 where Id = 1");
    auto form = Start();
    EXPECT_TRUE(form->AProperties->isEnabled()); // the first catalog is selected
    form->TVCatalogs->setFocus();

    // Each row gives a tree path, the page expected to be shown and the "Name:" text; the name of
    // backup.zip is shown without its extension.
    const struct
    {
        std::initializer_list<const char*> path;
        const char* page;
        const char* name;
    } nodes[] = {{{"Disks"}, "PCatalog", "Disks"},
                 {{"Disks", "Disk"}, "PVolume", "Disk"},
                 {{"Disks", "Disk", "Music", "Rock"}, "PFolder", "Rock"},
                 {{"Disks", "Disk", "Docs", "backup.zip"}, "PFile", "backup"}};
    for (const auto& n : nodes)
    {
        SCOPED_TRACE(n.name);
        Click(*form, Node(*form, n.path));
        const Shown shown = PressCtrlP(*form, form->TVCatalogs);
        ASSERT_NE(shown.page, nullptr);
        EXPECT_EQ(shown.page->objectName(), n.page);
        EXPECT_EQ(shown.name, n.name);
    }
    // The window outlives Escape, so fields of the last one shown, the file's, can still be read.
    TPropertiesForm* window = Window(*form);
    EXPECT_EQ(Field(window, window->PFile, "Extension:"), "zip");
    EXPECT_EQ(Field(window, window->PFile, "Path:"), "/media/disk/Docs/");

    Click(*form, Node(*form, {"Disks", "Disk"}));
    PressCtrlP(*form, form->TVCatalogs);
    EXPECT_EQ(Field(window, window->PVolume, "Serial number:"), "0000-0000");
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());

    // Nothing selected: nothing opens.
    form->TVCatalogs->setCurrentItem(nullptr);
    form->UpdateActionStates(form->TVCatalogs);
    EXPECT_FALSE(form->AProperties->isEnabled());
    form->AProperties->setEnabled(true);
    EXPECT_EQ(PressCtrlP(*form, form->TVCatalogs).page, nullptr);
}

TEST_F(TMainFormDialogsTest, PropertiesOfTheFileListItem)
{
    auto form = Start();
    Click(*form, Node(*form, {"Disks", "Disk", "Music"}));
    // With a row of the file list selected, Ctrl+P there shows that row's item, not the tree node.
    ClickRowNamed(*form, "a");
    Shown shown = PressCtrlP(*form, form->LVFiles->GetReportView());
    ASSERT_NE(shown.page, nullptr);
    EXPECT_EQ(shown.page->objectName(), "PFile");
    EXPECT_EQ(shown.name, "a");
    TPropertiesForm* window = Window(*form);
    EXPECT_EQ(Field(window, window->PFile, "Parent folder:"), "Music");
    EXPECT_EQ(Field(window, window->PFile, "Media type:"), "audio/mpeg");

    ClickRowNamed(*form, "Rock");
    shown = PressCtrlP(*form, form->LVFiles->GetReportView());
    EXPECT_EQ(shown.page->objectName(), "PFolder");

    // Under the catalog node the list rows are volumes, so a row opens the volume page.
    Click(*form, Node(*form, {"Disks"}));
    ClickRowNamed(*form, "Another");
    shown = PressCtrlP(*form, form->LVFiles->GetReportView());
    EXPECT_EQ(shown.page->objectName(), "PVolume");
    EXPECT_EQ(shown.name, "Another");
}

TEST_F(TMainFormDialogsTest, ACommentSavedInPropertiesShowsOnTheNextClick)
{
    auto form = Start();
    Click(*form, Node(*form, {"Disks", "Disk"}));
    // A Yes is queued for any question asked while saving.
    messages.Answers = {TalMessageSink::Answer::Yes};
    QTimer::singleShot(0, form.get(),
                       [&]
                       {
                           TPropertiesForm* window = Window(*form);
                           window->MVolumeComment->selectAll();
                           QTest::keyClicks(window->MVolumeComment, "Saved");
                           // OK saves the comment into the Volumes row; clicking the volume again
                           // shows it in the description.
                           QTest::mouseClick(window->BOK, Qt::LeftButton);
                       });
    form->AProperties->trigger();
    EXPECT_EQ(ReadRow(sample->path, "select Comment from Volumes where Id = 1"), "Saved");
    Click(*form, Node(*form, {"Disks", "Disk"}));
    EXPECT_EQ(form->MGenericFileDescription->toPlainText(), "Saved");
}

TEST_F(TMainFormDialogsTest, TickingTwiceInOptionsStillAsksForARestart)
{
    auto form = Start();
    EXPECT_TRUE(form->AOptions->isEnabled());
    EXPECT_TRUE(form->AAbout->isEnabled());
    // Looked at and closed: nothing to restart for.
    ClickTool(*form, form->AOptions,
              [&] { QTest::keyClick(form->findChild<TOptionsForm*>(), Qt::Key_Escape); });
    EXPECT_TRUE(messages.Messages.empty());

    // Creates and frees pages in master.db3 so its free list is not empty before Options closes.
    RunMasterSQL("create table Filler (x); insert into Filler values (zeroblob(100000));"
                 "drop table Filler;");
    ClickTool(*form, form->AOptions,
              [&]
              {
                  auto* options = form->findChild<TOptionsForm*>();
                  ASSERT_NE(options, nullptr);
                  QCheckBox* box = options->CBGMenuTranslucency;
                  for (int click = 0; click < 2; ++click)
                      QTest::mouseClick(box, Qt::LeftButton, {},
                                        QPoint(box->height() / 2, box->height() / 2));
                  QTest::keyClick(box, Qt::Key_Escape);
              });
    ASSERT_EQ(messages.Messages.size(), 1u);
    EXPECT_EQ(messages.Messages[0].title, "Restart...");
    EXPECT_EQ(messages.Messages[0].text, "Please restart to apply new configuration");
    // After the two clicks the stored value is "1", and the restart question is still asked once.
    EXPECT_EQ(ReadRow(master, "select Value from Configuration where Key = "
                              "'EnableMenuTranslucency'"),
              "1");
    // A free list count of zero shows the master was compacted when Options closed.
    EXPECT_EQ(ReadRow(master, "pragma freelist_count"), "0"); // compacted
}

TEST_F(TMainFormDialogsTest, AboutFromTheHelpMenu)
{
    auto form = Start();
    bool shown = false;
    // Whether About was visible is read inside its modal loop; OK then closes it so trigger
    // returns.
    QTimer::singleShot(0, form.get(),
                       [&]
                       {
                           auto* about = form->findChild<TAboutForm*>();
                           ASSERT_NE(about, nullptr);
                           shown = about->isVisible();
                           QTest::mouseClick(about->BOK, Qt::LeftButton);
                       });
    form->AAbout->trigger();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(form->findChild<TAboutForm*>()->isVisible());
}
