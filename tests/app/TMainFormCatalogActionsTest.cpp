/*
 * Tests the main window's catalog and volume actions against a real master database copied into a
 * temporary program folder. Each test builds catalogs with TalCatalogManager, sometimes adds
 * volumes or imports a folder, and only then starts the form. It then triggers actions and checks
 * the tree, the recorded messages and the database files. Modal windows are driven by a zero-delay
 * timer queued before the action fires, so the callback runs inside the window's own event loop;
 * RunWithWindow wraps that pattern. The recorder in _m_Messages keeps the texts shown and hands
 * out the queued Answers to questions.
 */
#include "actions/TalCatalogManager.h"
#include "app/TMainForm.h"
#include "app/TNewCatalogForm.h"
#include "app/TOpenCatalogForm.h"
#include "browse/TalFileListModel.h"
#include "chrome/TOptionsRenameForm.h"
#include "import/TUpdateVolumeForm.h"
#include "import/TVerifyVolumeForm.h"
#include "import/TalVolumeChecksums.h"
#include "import/TalVolumeScanner.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"
#include "tests/actions/ManagerFixture.h"
#include "tests/support/CatalogFile.h"
#include "tests/support/MasterDatabase.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/QtApplication.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/TempDir.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;
using Answer = TalMessageSink::Answer;

namespace
{
// The main window over a fresh master.db3 in a program folder whose name
// holds blanks, quotes and non-ASCII letters.
class TMainFormCatalogActionsTest : public ::testing::Test
{
  protected:
    // Runs before every test, so each test gets its own program folder holding a master.db3 and an
    // empty Catalogs folder.
    void SetUp() override
    {
        // Called before any widget is built in this test.
        EnsureApplication();
        // The trailing "/" is needed because every other path here is made by appending
        // "Catalogs/..." or "master.db3" directly to _m_Program.
        _m_Program = (_m_Dir.Path() / "prog 'ü' \"x\"").string() + "/";
        fs::create_directories(_m_Program + "Catalogs");
        // The copy replaces nothing: each test's TempDir starts empty, so master.db3 is always the
        // fresh copy.
        fs::copy_file(CopyMasterDatabase(_m_Dir), _m_Program + "master.db3");
        _m_Master = _m_Program + "master.db3";
    }

    std::unique_ptr<TMainForm> Start()
    {
        // EXPECT rather than ASSERT, because ASSERT cannot return from a function with a value; a
        // terminated form is still returned and later checks fail on it.
        auto form = std::make_unique<TMainForm>(_m_Program);
        EXPECT_FALSE(form->GetTerminated());
        return form;
    }

    // A registered catalog made with the catalog actions, with volumes.
    std::string AddCatalog(const std::string& file, const std::string& name,
                           const std::vector<std::string>& volumes = {})
    {
        // The helper uses its own master handle and manager, apart from any form, so callers make
        // catalogs with it before Start reads the register.
        TalSQLiteDatabase master(3, 1000);
        master.Open(_m_Master.c_str());
        TalCatalogConnection connection(1000);
        TalCatalogManager manager(&master, &connection, _m_Program);
        const std::string path = _m_Program + "Catalogs/" + file;
        // Paths given here are absolute, unlike the "./Catalogs/..." paths typed into the windows
        // in the tests below.
        EXPECT_TRUE(manager.CreateCatalog(path, name, ""));
        EXPECT_TRUE(manager.RegisterCatalog(name, path));
        TalSQLiteDatabase catalog(3, 1000);
        catalog.Open(path.c_str());
        // Each name becomes a child of the catalog node, listed in the given order, e.g. {"Disk
        // 1", "Disk 2"} shows as "  Disk 1", "  Disk 2".
        for (const std::string& volume : volumes)
            AddTestVolume(catalog, volume, 1, 2, 300);
        return path;
    }

    // Triggers an action whose handler opens a modal window of type Form, and
    // drives that window with steps from inside its event loop.
    template <typename Form>
    void RunWithWindow(TMainForm& form, QAction* action, const std::function<void(Form&)>& steps)
    {
        // Stays false when no window of type Form is found, so the check after trigger reports a
        // handler that never opened one.
        bool seen = false;
        // The timer is queued before trigger; it fires once the handler's modal loop starts
        // spinning, so the steps run while the window is up.
        QTimer::singleShot(0, &form,
                           [&]
                           {
                               Form* window = form.findChild<Form*>();
                               // ASSERT inside the lambda returns only from the lambda, not from
                               // the test; seen then stays false.
                               ASSERT_NE(window, nullptr);
                               ASSERT_TRUE(window->isVisible());
                               seen = true;
                               steps(*window);
                               // A window the steps left open would keep trigger blocked, so it is
                               // rejected here to let the handler return.
                               if (window->isVisible())
                                   window->reject();
                           });
        // A disabled action ignores trigger and no window would ever open; the object name tells
        // which action it was.
        ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        action->trigger();
        EXPECT_TRUE(seen) << "the window did not open";
    }

    // Flattens two levels of the tree, children indented by two spaces, e.g. {"Alpha", "  Disk 1",
    // "Beta"}; deeper levels are not listed.
    static std::vector<std::string> TreeTexts(const TMainForm& form)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < form.TVCatalogs->topLevelItemCount(); ++i)
        {
            QTreeWidgetItem* node = form.TVCatalogs->topLevelItem(i);
            texts.push_back(node->text(0).toStdString());
            for (int j = 0; j < node->childCount(); ++j)
                texts.push_back("  " + node->child(j)->text(0).toStdString());
        }
        return texts;
    }

    // Setting the current item alone leaves the actions' enabled states as they were;
    // UpdateActionStates with the tree as source brings them in line with the new selection.
    static void Select(TMainForm& form, QTreeWidgetItem* node)
    {
        form.TVCatalogs->setCurrentItem(node);
        form.UpdateActionStates(form.TVCatalogs);
    }

    // Only the texts, so whole message lists compare to a vector and print readably on failure.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& message : _m_Messages.Messages)
            texts.push_back(message.text);
        return texts;
    }

    // Owns the program folder and everything the tests write beside it.
    TempDir _m_Dir;
    std::string _m_Program;
    std::string _m_Master;
    MessageRecorder _m_Messages;
};
} // namespace

TEST_F(TMainFormCatalogActionsTest, NewCatalogCreatesRegistersAndSelectsTheFirstCatalog)
{
    // Beta is registered before the form starts; the new Alpha must still come first, so the tree
    // orders by name rather than by when a catalog was added.
    AddCatalog("b.qnc", "Beta");
    auto form = Start();
    RunWithWindow<TNewCatalogForm>(*form, form->ANewCatalog,
                                   [&](TNewCatalogForm& window)
                                   {
                                       EXPECT_TRUE(window.ECatalogName->text().isEmpty());
                                       // A path relative to the program folder, holding blanks,
                                       // quotes and non-ASCII letters like the folder itself.
                                       window.ECatalogFileName->setText("./Catalogs/a 'new' ü.qnc");
                                       window.ECatalogName->setText("Alpha");
                                       window.MCatalogComment->setPlainText("made by the test");
                                       QTest::mouseClick(window.BSave, Qt::LeftButton);
                                       EXPECT_FALSE(window.isVisible());
                                   });
    EXPECT_TRUE(_m_Messages.Messages.empty()) << testing::PrintToString(Texts());
    EXPECT_EQ(TreeTexts(*form), (std::vector<std::string>{"Alpha", "Beta"}));
    // The new catalog becomes both the current item and the last clicked node.
    EXPECT_EQ(form->TVCatalogs->currentItem(), form->TVCatalogs->topLevelItem(0));
    EXPECT_EQ(form->GetLastClickedNode(), form->TVCatalogs->topLevelItem(0));
    // The name entered is written into the new catalog file itself, not only into the master
    // register.
    EXPECT_EQ(StatusName(_m_Program + "Catalogs/a 'new' ü.qnc"), "Alpha");

    // Cancelled: nothing changes.
    RunWithWindow<TNewCatalogForm>(*form, form->ANewCatalog,
                                   [&](TNewCatalogForm& window)
                                   {
                                       // Values entered and then cancelled: neither a node nor a
                                       // file may appear.
                                       window.ECatalogFileName->setText("./Catalogs/c.qnc");
                                       window.ECatalogName->setText("Gamma");
                                       QTest::mouseClick(window.BCancel, Qt::LeftButton);
                                   });
    EXPECT_EQ(TreeTexts(*form).size(), 2u);
    EXPECT_FALSE(fs::exists(_m_Program + "Catalogs/c.qnc"));
}

TEST_F(TMainFormCatalogActionsTest, OpenCatalogRegistersAFileOnceOnly)
{
    // The form starts first, so the catalog created below exists only as a file and is not in the
    // register the form read.
    auto form = Start();
    {
        TalSQLiteDatabase master(3, 1000);
        master.Open(_m_Master.c_str());
        TalCatalogConnection catalog(1000);
        TalCatalogManager(&master, &catalog, _m_Program)
            .CreateCatalog(_m_Program + "Catalogs/ext.qnc", "External", "");
    }
    // The same file opened twice: the first attempt registers it, the second is refused with one
    // message.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        RunWithWindow<TOpenCatalogForm>(*form, form->AOpenCatalog,
                                        [&](TOpenCatalogForm& window)
                                        {
                                            // Blanks around the path are trimmed; the row in
                                            // Catalogs keeps the path as typed, relative to the
                                            // program folder.
                                            window.ECatalogFileName->setText(
                                                " ./Catalogs/ext.qnc ");
                                            QTest::mouseClick(window.BOpen, Qt::LeftButton);
                                        });
    }
    EXPECT_EQ(Texts(), std::vector<std::string>{"Catalog name already exists!"});
    EXPECT_EQ(TreeTexts(*form), std::vector<std::string>{"External"});
    TalSQLiteDatabase master(3, 1000);
    master.Open(_m_Master.c_str());
    TalSQLiteQuery query(&master);
    query.AddSQL("select * from Catalogs");
    query.Open();
    EXPECT_STREQ(query.GetFieldAsString("Path"), "./Catalogs/ext.qnc");
}

TEST_F(TMainFormCatalogActionsTest, CatalogOpenedAsADocumentIsRegisteredSelectedAndShown)
{
    // Elsewhere, and named like a catalog registered below.
    const std::string other = (_m_Dir.Path() / "other.qnc").string();
    {
        TalSQLiteDatabase master(3, 1000);
        master.Open(_m_Master.c_str());
        TalCatalogConnection catalog(1000);
        ASSERT_TRUE(
            TalCatalogManager(&master, &catalog, _m_Program).CreateCatalog(other, "Alpha", ""));
        // The connection is opened on the file after CreateCatalog so the test volume can be added
        // through its database.
        catalog.Open(other);
        AddTestVolume(catalog.Database(), "Z1", 1, 2, 300);
    }
    AddCatalog("a.qnc", "Alpha", {"A1"});
    const std::string beta = AddCatalog("b.qnc", "Beta", {"B1", "B2"});
    auto form = Start();
    // Summarises the view as "node: first row", with "..." when the file list has more than one
    // row, e.g. Beta with B1 and B2 gives "Beta: B1...".
    const auto shown = [&]
    {
        std::vector<std::string> names;
        for (int row = 0; row < form->GetFilesModel()->rowCount(); ++row)
            names.push_back(form->GetFilesModel()->index(row, 0).data().toString().toStdString());
        return form->TVCatalogs->currentItem()->text(0).toStdString() + ": " +
               (names.empty() ? "" : names.front()) + (names.size() > 1 ? "..." : "");
    };

    // Opening the outside file registers it as "Alpha (2)", because "Alpha" is taken, places it in
    // name order and selects it, so the list shows its volume Z1.
    form->OpenCatalogDocument(other);
    EXPECT_EQ(TreeTexts(*form), (std::vector<std::string>{"Alpha", "  A1", "Alpha (2)", "  Z1",
                                                          "Beta", "  B1", "  B2"}));
    EXPECT_EQ(shown(), "Alpha (2): Z1");
    // Beta is already registered, so opening it only selects it.
    form->OpenCatalogDocument(beta);
    EXPECT_EQ(shown(), "Beta: B1...");
    EXPECT_EQ(TreeTexts(*form).size(), 7u) << "a registered file is not registered again";

    // A text file is refused by the database layer, and its error text is the only message
    // recorded.
    form->OpenCatalogDocument(_m_Dir.Write("notes.qnc", "plain text"));
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "[TalSQLiteDatabase::RefreshTablesName] file is not a database"});
    EXPECT_EQ(shown(), "Beta: B1...") << "a refused file changes nothing";
    EXPECT_EQ(TreeTexts(*form).size(), 7u);
}

TEST_F(TMainFormCatalogActionsTest, CloseAndDeleteAskThenRebuildTheTree)
{
    const std::string a = AddCatalog("a.qnc", "Alpha", {"Disk 1"});
    const std::string b = AddCatalog("b.qnc", "Beta");
    auto form = Start();
    ASSERT_EQ(TreeTexts(*form), (std::vector<std::string>{"Alpha", "  Disk 1", "Beta"}));

    // Beta is selected, so closing applies to it and not to Alpha.
    Select(*form, form->TVCatalogs->topLevelItem(1));
    // Each action asks one question; the answer queued here decides whether it goes ahead.
    _m_Messages.Answers = {Answer::No};
    // Answered No: the tree keeps all three lines.
    form->ACloseCatalog->trigger();
    EXPECT_EQ(TreeTexts(*form).size(), 3u);
    _m_Messages.Answers = {Answer::Yes};
    form->ACloseCatalog->trigger();
    EXPECT_EQ(TreeTexts(*form), (std::vector<std::string>{"Alpha", "  Disk 1"}));
    EXPECT_TRUE(fs::exists(b)) << "closing keeps the file";

    // After Beta is closed Alpha is the only top node, so delete applies to it.
    Select(*form, form->TVCatalogs->topLevelItem(0));
    _m_Messages.Answers = {Answer::Yes};
    // Deleting removes the catalog file, unlike closing, while b.qnc from the earlier close stays.
    form->ADeleteCatalog->trigger();
    EXPECT_TRUE(TreeTexts(*form).empty());
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));
    // Three questions in order: close (No), close (Yes), delete (Yes); only the first and last
    // titles are checked.
    ASSERT_EQ(_m_Messages.Messages.size(), 3u);
    EXPECT_EQ(_m_Messages.Messages[0].title, "Close catalog...");
    EXPECT_EQ(_m_Messages.Messages[2].title, "Delete catalog...");
    // The current catalog path matches the file of the open catalog database, or is empty when no
    // handle is open.
    EXPECT_EQ(form->GetCurrentCatalogPath(), form->GetCatalogDatabase()->GetHandle() != nullptr
                                                 ? form->GetCatalogDatabase()->GetFileName()
                                                 : "");
}

TEST_F(TMainFormCatalogActionsTest, RenameCatalogChangesNodeRegisterAndFile)
{
    const std::string a = AddCatalog("a.qnc", "Alpha");
    AddCatalog("b.qnc", "Beta");
    auto form = Start();
    Select(*form, form->TVCatalogs->topLevelItem(0));
    RunWithWindow<TOptionsRenameForm>(*form, form->ARenameCatalog,
                                      [&](TOptionsRenameForm& w)
                                      {
                                          // The window starts with the catalog's present name.
                                          EXPECT_EQ(w.EName->text(), "Alpha");
                                          // Beta is taken, so the rename is refused and the node
                                          // keeps "Alpha".
                                          w.EName->setText("Beta");
                                          QTest::mouseClick(w.BOK, Qt::LeftButton);
                                      });
    EXPECT_EQ(Texts(), std::vector<std::string>{"A catalog with that name already exists!"});
    EXPECT_EQ(form->TVCatalogs->topLevelItem(0)->text(0), "Alpha");

    RunWithWindow<TOptionsRenameForm>(*form, form->ARenameCatalog,
                                      [&](TOptionsRenameForm& w)
                                      {
                                          w.EName->setText("Omega 'ü'");
                                          QTest::mouseClick(w.BOK, Qt::LeftButton);
                                      });
    // The node, the name in the register and the name stored in the file all change.
    EXPECT_EQ(form->TVCatalogs->topLevelItem(0)->text(0), "Omega 'ü'");
    EXPECT_EQ(StatusName(a), "Omega 'ü'");
    // Before the rebuild the renamed node stays at index 0; only a refill re-sorts it after Beta.
    form->RefreshCatalogView();
    EXPECT_EQ(TreeTexts(*form), (std::vector<std::string>{"Beta", "Omega 'ü'"}));
}

TEST_F(TMainFormCatalogActionsTest, CompactReportsTheSizes)
{
    const std::string a = AddCatalog("a.qnc", "Alpha");
    auto form = Start();
    Select(*form, form->TVCatalogs->topLevelItem(0));
    // Compact applies to the selected Alpha and reports with one INFO message.
    form->ACompactCatalog->trigger();
    ASSERT_EQ(_m_Messages.Messages.size(), 1u);
    EXPECT_EQ(_m_Messages.Messages[0].title, "INFO");
    // Both sizes in the expected report are the file size read after compaction, so a fresh
    // catalog is expected to keep its size.
    const std::string size = std::to_string(fs::file_size(a));
    EXPECT_EQ(_m_Messages.Messages[0].text,
              TalCatalogManager::CompactReport(std::stoll(size), std::stoll(size)));
}

TEST_F(TMainFormCatalogActionsTest, RenameAndDeleteVolumeFromTheTree)
{
    const std::string a = AddCatalog("a.qnc", "Alpha", {"Disk 1", "Disk 2"});
    auto form = Start();
    QTreeWidgetItem* catalog = form->TVCatalogs->topLevelItem(0);
    // Disk 2, the second child, is selected for renaming.
    Select(*form, catalog->child(1));
    RunWithWindow<TOptionsRenameForm>(*form, form->ARenameVolume,
                                      [&](TOptionsRenameForm& w)
                                      {
                                          EXPECT_EQ(w.EName->text(), "Disk 2");
                                          // "DISK 1" differs from "Disk 1" only in case and is
                                          // still refused, so the volume name check ignores case.
                                          w.EName->setText("DISK 1");
                                          QTest::mouseClick(w.BOK, Qt::LeftButton);
                                      });
    EXPECT_EQ(Texts(), std::vector<std::string>{"A volume with that name already exists!"});
    _m_Messages.Messages.clear();
    RunWithWindow<TOptionsRenameForm>(*form, form->ARenameVolume,
                                      [&](TOptionsRenameForm& w)
                                      {
                                          w.EName->setText("Photos");
                                          QTest::mouseClick(w.BOK, Qt::LeftButton);
                                      });
    EXPECT_TRUE(_m_Messages.Messages.empty());
    EXPECT_EQ(TreeTexts(*form), (std::vector<std::string>{"Alpha", "  Disk 1", "  Photos"}));
    // After a rename the catalog node, not the volume, becomes current.
    EXPECT_EQ(form->TVCatalogs->currentItem(), catalog) << "the catalog is selected after";
    // The tree's click handling opens the node it selects.
    EXPECT_TRUE(catalog->isExpanded());

    // Always the first child is deleted; after each pass one fewer volume is left, 2 to 1, then 1
    // to 0.
    for (int remaining = 2; remaining > 0; --remaining)
    {
        Select(*form, form->TVCatalogs->topLevelItem(0)->child(0));
        _m_Messages.Answers = {Answer::Yes};
        form->ADeleteVolume->trigger();
        EXPECT_EQ(form->TVCatalogs->topLevelItem(0)->childCount(), remaining - 1);
    }
    EXPECT_EQ(_m_Messages.Messages.back().title, "Delete Volume...");
    // The Status row is brought to zero volumes and zero size too, not only the Volumes table.
    EXPECT_EQ(CountRows(a, "Volumes"), 0);
    TalSQLiteDatabase db(3, 1000);
    db.Open(a.c_str());
    TalSQLiteQuery query(&db);
    query.AddSQL("select * from Status");
    query.Open();
    EXPECT_EQ(query.GetFieldAsInteger("VolumesCount"), 0);
    EXPECT_EQ(query.GetFieldAsInteger64("Size"), 0);
}

TEST_F(TMainFormCatalogActionsTest, UpdateVolumeFromTheTreeMenuStopsOnStopAndSumsUpOtherwise)
{
    const std::string a = AddCatalog("a.qnc", "Alpha");
    const std::string tree = (_m_Dir.Path() / "disk").string();
    fs::create_directories(tree + "/docs");
    // Thirty files in docs are imported; one more is written after the import so that an update
    // has something to add.
    for (int i = 0; i < 30; ++i)
        _m_Dir.Write("disk/docs/f" + std::to_string(i) + ".txt", "text");
    {
        TalSQLiteDatabase catalog(3, 1000);
        catalog.Open(a.c_str());
        // The scanner is run directly on the catalog file, before the form starts, to make the
        // volume "Disk".
        TalVolumeScanner scanner(&catalog, nullptr, nullptr);
        ASSERT_EQ(scanner.Import({tree, "Disk", "", 0}).outcome,
                  TalVolumeScanner::Outcome::Created);
    }
    _m_Dir.Write("disk/new.txt", "new");
    auto form = Start();
    Select(*form, form->TVCatalogs->topLevelItem(0)->child(0));
    // The action is offered in three places: the catalog tree popup, the file list popup and the
    // main File menu.
    ASSERT_TRUE(form->PMCatalogs->actions().contains(form->AUpdateVolume));
    ASSERT_TRUE(form->PMFiles->actions().contains(form->AUpdateVolume));
    ASSERT_TRUE(form->MMFile->actions().contains(form->AUpdateVolume));
    ASSERT_TRUE(form->AUpdateVolume->isEnabled());
    // Snapshot of the stored names, to show the stopped run changes nothing.
    const std::string before = ReadRow(a, "select group_concat(Name) from Files1");

    // "Stop" pressed while the walk runs: nothing changes.
    _m_Messages.Messages.clear();
    QTimer::singleShot(0, form.get(),
                       [&]
                       {
                           TUpdateVolumeForm* window = form->findChild<TUpdateVolumeForm*>();
                           ASSERT_NE(window, nullptr);
                           ASSERT_TRUE(window->isVisible());
                           QTest::mouseClick(window->BStop, Qt::LeftButton);
                       });
    form->AUpdateVolume->trigger();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Volume not updated!"});
    EXPECT_EQ(ReadRow(a, "select group_concat(Name) from Files1"), before);
    EXPECT_FALSE(form->findChild<TUpdateVolumeForm*>()->isVisible());

    _m_Messages.Messages.clear();
    // Selected again so the action states match the volume before the second run.
    Select(*form, form->TVCatalogs->topLevelItem(0)->child(0));
    // No timer this time: the update runs through and its window is not driven by the test.
    form->AUpdateVolume->trigger();
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "Volume updated: 1 files added, 0 removed, 0 changed, 30 unchanged."});
    EXPECT_EQ(ReadRow(a, "select count(*) from Files1 where Name = 'new'"), "1");
}

TEST_F(TMainFormCatalogActionsTest, UpdatedVolumeStaysTheCurrentItem)
{
    // Alpha comes first, so a refilled tree would select it; the updated volume is under Beta.
    AddCatalog("a.qnc", "Alpha", {"First"});
    const std::string b = AddCatalog("b.qnc", "Beta");
    const std::string tree = (_m_Dir.Path() / "disk").string();
    fs::create_directories(tree + "/docs");
    _m_Dir.Write("disk/docs/old.txt", "old");
    {
        TalSQLiteDatabase catalog(3, 1000);
        catalog.Open(b.c_str());
        TalVolumeScanner scanner(&catalog, nullptr, nullptr);
        ASSERT_EQ(scanner.Import({tree, "Disk", "", 0}).outcome,
                  TalVolumeScanner::Outcome::Created);
    }
    _m_Messages.Messages.clear(); // the import's own "Volume created!"
    _m_Dir.Write("disk/new.txt", "new");
    auto form = Start();
    QTreeWidgetItem* beta = form->TVCatalogs->topLevelItem(1);
    ASSERT_EQ(beta->text(0), "Beta");
    Select(*form, beta->child(0));
    // The update must leave Beta's Disk as the current item, expanded, rather than the first
    // catalog.
    form->AUpdateVolume->trigger();
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "Volume updated: 1 files added, 0 removed, 0 changed, 1 unchanged."});
    // Not the first catalog, as a tree filled afresh would have it.
    QTreeWidgetItem* current = form->TVCatalogs->currentItem();
    ASSERT_NE(current, nullptr);
    ASSERT_NE(current->parent(), nullptr);
    EXPECT_EQ(current->parent()->text(0), "Beta");
    EXPECT_EQ(current->text(0), "Disk");
    EXPECT_TRUE(current->isExpanded());
}

TEST_F(TMainFormCatalogActionsTest, VerifyVolumeListsTheDifferencesAndSavesThem)
{
    const std::string a = AddCatalog("a.qnc", "Alpha");
    const std::string tree = (_m_Dir.Path() / "disk").string();
    fs::create_directories(tree + "/docs");
    _m_Dir.Write("disk/docs/kept.txt", "kept");
    _m_Dir.Write("disk/docs/gone.txt", "gone");
    {
        TalSQLiteDatabase catalog(3, 1000);
        catalog.Open(a.c_str());
        TalVolumeScanner scanner(&catalog, nullptr, nullptr);
        TalVolumeChecksums checksums;
        scanner.SetChecksums(&checksums);
        ASSERT_EQ(scanner.Import({tree, "Disk", "", 0}).outcome,
                  TalVolumeScanner::Outcome::Created);
    }
    // Removed after the import, so verify reports it missing.
    fs::remove(tree + "/docs/gone.txt");
    const std::string before = ReadRow(a, "select group_concat(Value) from Checksums1");
    auto form = Start();
    Select(*form, form->TVCatalogs->topLevelItem(0)->child(0));
    ASSERT_TRUE(form->PMCatalogs->actions().contains(form->AVerifyVolume));
    ASSERT_TRUE(form->PMFiles->actions().contains(form->AVerifyVolume));
    ASSERT_TRUE(form->MMFile->actions().contains(form->AVerifyVolume));
    ASSERT_TRUE(form->AVerifyVolume->isEnabled());

    // "Stop" pressed while it runs: no report.
    _m_Messages.Messages.clear();
    QTimer::singleShot(0, form.get(),
                       [&]
                       {
                           TVerifyVolumeForm* window = form->findChild<TVerifyVolumeForm*>();
                           ASSERT_NE(window, nullptr);
                           ASSERT_TRUE(window->BStop->isVisible());
                           QTest::mouseClick(window->BStop, Qt::LeftButton);
                       });
    form->AVerifyVolume->trigger();
    // The same window object is reused: it is fetched after the stopped run and checked again
    // after the second run.
    TVerifyVolumeForm* window = form->findChild<TVerifyVolumeForm*>();
    EXPECT_FALSE(window->isVisible());

    Select(*form, form->TVCatalogs->topLevelItem(0)->child(0));
    form->AVerifyVolume->trigger();
    // A finished verify keeps the window up with the report and hides Stop.
    ASSERT_TRUE(window->isVisible()) << testing::PrintToString(Texts());
    EXPECT_FALSE(window->BStop->isVisible());
    const std::string report = window->MReport->toPlainText().toStdString();
    EXPECT_NE(report.find("missing\tdocs/gone.txt\n"), std::string::npos) << report;
    EXPECT_NE(report.find("1 difference: 1 missing, 0 added"), std::string::npos) << report;

    const std::string saved = (_m_Dir.Path() / "report.txt").string();
    // Replacing AskFileName gives the save a fixed path instead of a file dialog.
    window->AskFileName = [&saved] { return QString::fromStdString(saved); };
    QTest::mouseClick(window->BSave, Qt::LeftButton);
    std::ifstream in(saved, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    // Only surrounding whitespace may differ between the saved file and the report shown.
    EXPECT_EQ(QString::fromStdString(written).trimmed(), QString::fromStdString(report).trimmed());
    // rfind from position 0 checks the file starts with this header line.
    EXPECT_EQ(written.rfind("Volume \"Disk\" verified against " + tree + "\n", 0), 0u) << written;
    QTest::mouseClick(window->BClose, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(_m_Messages.Messages.empty()) << testing::PrintToString(Texts());
    // Verify only reports: checksums and the row of the missing file stay as they were.
    EXPECT_EQ(ReadRow(a, "select group_concat(Value) from Checksums1"), before);
    EXPECT_EQ(ReadRow(a, "select count(*) from Files1 where Name = 'gone'"), "1");
}
