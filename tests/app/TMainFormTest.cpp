/*
 * Tests the main window against a temporary copy of the master database: each test edits that copy
 * with SQL, builds a fresh window pointed at its folder and checks what the window shows, enables
 * and reports. The fixture copies the database in SetUp, builds windows with Start and collects
 * the messages shown through a recorder, so error paths are checked by their exact texts.
 * SettingValue reads a setting back over a separate connection, which shows what a window action
 * actually wrote to the file. The message-box tests at the end call the box helpers directly, with
 * no window.
 */
#include "app/TMainForm.h"

#include "app/TCatalogTreeNode.h"
#include "app/TalApplication.h"
#include "app/TalListView.h"
#include "app/TalMessageBoxes.h"
#include "chrome/TalMenuTranslucency.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"
#include "tests/support/MasterDatabase.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/QtApplication.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/WaitUntil.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QTreeWidget>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>

namespace
{
class TMainFormTest : public ::testing::Test
{
  protected:
    // Runs before every test, so each test gets its own copy and edits to the master database
    // never carry over to the next test.
    void SetUp() override
    {
        // The application object must exist before any widget is built.
        EnsureApplication();
        _m_Master = CopyMasterDatabase(_m_Dir);
    }

    // The trailing slash matters, because expected paths such as ProgramPath() + "master.db3" are
    // built by plain concatenation.
    std::string ProgramPath() const { return _m_Dir.Path().string() + "/"; }

    // Each call builds an independent window that opens the master database in its constructor;
    // tests check a failed start through GetTerminated on the returned window.
    std::unique_ptr<TMainForm> Start() { return std::make_unique<TMainForm>(ProgramPath()); }

    // Keeps only the texts, in the order they were shown, for ElementsAre checks and for printing
    // when a test expects no message.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& message : _m_Messages.Messages)
            texts.push_back(message.text);
        return texts;
    }

    // Opens its own connection to the master file, so the value comes from the file itself and not
    // from anything the window holds in memory.
    std::string SettingValue(const std::string& key)
    {
        TalSQLiteDatabase database(3, 1000);
        database.Open(_m_Master.c_str());
        TalSQLiteQuery query(&database);
        query.AddSQL("select Value from Configuration where Key = '" + key + "'");
        query.Open();
        const char* value = query.GetFieldAsString("Value");
        // A null pointer from GetFieldAsString becomes an empty string, so a missing value
        // compares unequal to any stored one.
        return value != nullptr ? value : "";
    }

    // The folder the window takes as its program folder; the master copy, catalog files and
    // relative catalog paths all live in it.
    TempDir _m_Dir;
    std::string _m_Master;
    // Messages pile up across every window a test starts, so loops that count messages clear it
    // before each start.
    MessageRecorder _m_Messages;
};

// Flattens a menu or toolbar into captions, with each separator as "-", so the whole layout,
// separator positions included, compares as one vector.
std::vector<QString> ActionTexts(const QList<QAction*>& actions)
{
    std::vector<QString> texts;
    for (const QAction* action : actions)
        texts.push_back(action->isSeparator() ? QString("-") : action->text());
    return texts;
}
} // namespace

TEST_F(TMainFormTest, StartsWithTheSettingsInEffect)
{
    auto form = Start();
    ASSERT_FALSE(form->GetTerminated());
    EXPECT_TRUE(_m_Messages.Messages.empty()) << testing::PrintToString(Texts());
    EXPECT_EQ(form->windowTitle(), "Quarnel v1.08");
    EXPECT_EQ(form->LProductName->text(), "Quarnel v1.08");
    EXPECT_EQ(form->LProductDescription->text(), "Disk cataloging software");
    // Asserted so that the file-name check below never reads through a null connection.
    ASSERT_NE(form->GetMasterDatabase(), nullptr);
    EXPECT_EQ(form->GetMasterDatabase()->GetFileName(), ProgramPath() + "master.db3");
    EXPECT_NE(form->GetCatalogDatabase(), nullptr);
    EXPECT_EQ(form->GetDateTimeFormat(), "yyyy'.'mm'.'dd hh':'nn':'ss");
    EXPECT_EQ(form->GetSizeFormat(), 0);
    EXPECT_TRUE(form->GetShowItemsHint());
    EXPECT_EQ(form->GetNewCatalogDefaultPath(), ProgramPath() + "Catalogs/");
    // One image per MimeIcons row of the copied master, so the expected count follows the database
    // instead of a fixed number.
    EXPECT_EQ(form->GetILFiles().Count(), CountRows(_m_Master, "MimeIcons"));
    EXPECT_EQ(form->GetILCatalogs().Count(), 16);
    EXPECT_EQ(form->LVFiles->GetViewStyle(), TalListView::ReportStyle);
    EXPECT_TRUE(form->MMDetails->isChecked());
    EXPECT_FALSE(form->MMList->isChecked());
    EXPECT_EQ(form->TVCatalogs->topLevelItemCount(), 0);
    // With an empty tree nothing has been clicked at start.
    EXPECT_EQ(form->GetLastClickedNode(), nullptr);
    EXPECT_TRUE(TalMenuTranslucency::IsInstalled());
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0xFF, 0xFF, 0xE5));

    // The description panel falls back to the idle panel once the timer fired.
    form->PGenericFileProperties->show();
    // The check waits instead of reading once, because the timer only fires from the event loop.
    form->ShowHidePanelTimer->start();
    EXPECT_TRUE(WaitUntil([&] { return form->PGenericFileProperties->isHidden(); }));
    EXPECT_FALSE(form->PHide->isHidden());
}

TEST_F(TMainFormTest, MissingMasterDatabaseEndsWithTheOpenError)
{
    // Removing the copy leaves the window nothing to open; the last check shows that opening does
    // not create an empty file in its place.
    std::filesystem::remove(_m_Master);
    auto form = Start();
    EXPECT_TRUE(form->GetTerminated());
    EXPECT_THAT(Texts(),
                testing::ElementsAre("[TalSQLiteDatabase::Open] unable to open database file"));
    EXPECT_EQ(_m_Messages.Messages[0].title, "ERROR");
    EXPECT_EQ(form->GetMasterDatabase(), nullptr);
    EXPECT_EQ(form->GetCatalogDatabase(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(_m_Master)); // never created
}

TEST_F(TMainFormTest, UnreadableRegisterEndsWithCantLoadCatalogs)
{
    // Without a version row too: the tree is read first, so its failure is what ends the start.
    RunSQL(_m_Master, "drop table Catalogs; delete from Configuration where Key = 'Version';");
    auto form = Start();
    EXPECT_TRUE(form->GetTerminated());
    // HasSubstr because the first text carries the database's own wording after the query's
    // prefix; the second is the window's summary.
    EXPECT_THAT(Texts(), testing::ElementsAre(testing::HasSubstr("no such table: Catalogs"),
                                              "Can't load catalogs!"));
    EXPECT_EQ(form->GetMasterDatabase(), nullptr);
    EXPECT_EQ(form->GetCatalogDatabase(), nullptr);
}

// Such a file once ended every start with "Can't load catalogs!", and the user
// could not get back in to close it.
TEST_F(TMainFormTest, CatalogFileWithoutVolumesIsShownInvalidAndCanBeClosed)
{
    // One file is valid SQLite but has no Volumes table, the other is zero bytes; both get rows in
    // the register.
    MakeSQLiteFile(_m_Dir, "broken.qnc", "create table Other(x);");
    _m_Dir.Write("empty.qnc", "");
    RunSQL(_m_Master, "insert into Catalogs (Name, Path) values ('Broken', './broken.qnc');"
                      "insert into Catalogs (Name, Path) values ('Empty', './empty.qnc');");
    auto form = Start();
    EXPECT_FALSE(form->GetTerminated());
    // No message at all: an unreadable catalog file is reported only through its caption in the
    // tree.
    EXPECT_TRUE(Texts().empty());
    ASSERT_EQ(form->TVCatalogs->topLevelItemCount(), 2);
    EXPECT_EQ(form->TVCatalogs->topLevelItem(0)->text(0), "Broken [INVALID CATALOG]");
    EXPECT_EQ(form->TVCatalogs->topLevelItem(1)->text(0), "Empty [INVALID CATALOG]");
}

TEST_F(TMainFormTest, VersionMessagesThenCantLoadSettings)
{
    // A missing version row gets its own first line; a stored version either below or above the
    // expected one gets the same "wrong" line, and in every case the settings load is then
    // reported as failed.
    const struct
    {
        const char* sql;
        const char* firstLine;
    } cases[] = {
        {"delete from Configuration where Key = 'Version';", "Unknown master database version!"},
        {"update Configuration set Value = 107 where Key = 'Version';",
         "Wrong master database version!"},
        {"update Configuration set Value = 109 where Key = 'Version';",
         "Wrong master database version!"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sql);
        // Re-copying restores the version row that the previous case deleted or changed, since
        // every case shares one folder.
        CopyMasterDatabase(_m_Dir);
        RunSQL(_m_Master, c.sql);
        // Messages from earlier starts are dropped so the size check counts only this start's two.
        _m_Messages.Messages.clear();
        auto form = Start();
        EXPECT_TRUE(form->GetTerminated());
        ASSERT_EQ(_m_Messages.Messages.size(), 2u);
        // Compares only the first line: find returns npos when there is no carriage return, and
        // substr then keeps the whole text, so a one-line message is compared whole.
        EXPECT_EQ(_m_Messages.Messages[0].text.substr(0, _m_Messages.Messages[0].text.find('\r')),
                  c.firstLine);
        // The rest of the first message must still carry the instruction to restart the program.
        EXPECT_NE(_m_Messages.Messages[0].text.find("and launch Quarnel again."),
                  std::string::npos);
        EXPECT_EQ(_m_Messages.Messages[1].text, "Can't load settings!");
        EXPECT_EQ(form->GetMasterDatabase(), nullptr);
        EXPECT_EQ(form->GetCatalogDatabase(), nullptr);
    }
}

TEST_F(TMainFormTest, TreeShowsCatalogsVolumesAndInvalidCatalogs)
{
    // Volumes go in with ids 7, 3, 9 and types 1, 3, 2, out of name order, so the checks below
    // show children are ordered by name, not by id or insertion.
    MakeSQLiteFile(_m_Dir, "music.qnc",
                   "create table Volumes(Id integer, Name text, Type integer);"
                   "insert into Volumes values (7, 'Vinyl rips', 1), (3, 'Audio CD', 3),"
                   " (9, 'Share', 2);");
    // Music uses a path relative to the program folder; Gone uses an absolute path to a file that
    // is never created.
    RunSQL(_m_Master, "insert into Catalogs (Name, Path) values ('Music', './music.qnc');"
                      "insert into Catalogs (Name, Path) values ('Gone', '" +
                          _m_Dir.File("gone.qnc") + "');");
    auto form = Start();
    ASSERT_FALSE(form->GetTerminated());
    EXPECT_TRUE(_m_Messages.Messages.empty()) << testing::PrintToString(Texts());
    ASSERT_EQ(form->TVCatalogs->topLevelItemCount(), 2);

    // Gone was inserted second yet stands first, so top-level nodes follow name order as well.
    auto* gone = dynamic_cast<TCatalogTreeNode*>(form->TVCatalogs->topLevelItem(0));
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->text(0), "Gone [INVALID CATALOG]");
    // A catalog whose file is missing gets image 0, no children and Id -1.
    EXPECT_EQ(gone->GetImageIndex(), 0);
    EXPECT_EQ(gone->childCount(), 0);
    EXPECT_EQ(gone->Info().Kind, CatalogNodeKind::Catalog);
    EXPECT_TRUE(gone->IsInvalidCatalog());
    EXPECT_EQ(gone->Info().Id, -1);

    auto* music = dynamic_cast<TCatalogTreeNode*>(form->TVCatalogs->topLevelItem(1));
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->text(0), "Music");
    EXPECT_EQ(music->Info().Path, ProgramPath() + "music.qnc");
    EXPECT_TRUE(music->Info().Loaded);
    ASSERT_EQ(music->childCount(), 3);
    const struct
    {
        const char* name;
        int id;
        int image;
    } volumes[] = {{"Audio CD", 3, 8}, {"Share", 9, 6}, {"Vinyl rips", 7, 4}};
    for (int i = 0; i < 3; ++i)
    {
        auto* volume = dynamic_cast<TCatalogTreeNode*>(music->child(i));
        ASSERT_NE(volume, nullptr);
        EXPECT_EQ(volume->text(0), volumes[i].name);
        EXPECT_EQ(volume->Info().Id, volumes[i].id);
        // For a volume node Id and VolumeId hold the same value.
        EXPECT_EQ(volume->Info().VolumeId, volumes[i].id);
        EXPECT_EQ(volume->Info().Kind, CatalogNodeKind::Volume);
        // Volumes start unloaded; only the catalog itself is marked Loaded.
        EXPECT_FALSE(volume->Info().Loaded);
        EXPECT_EQ(volume->GetImageIndex(), volumes[i].image);
    }
    // The first catalog is selected and is the one last clicked; selecting it
    // turned the catalog connection to its (missing) file, silently.
    EXPECT_EQ(form->TVCatalogs->currentItem(), gone);
    EXPECT_EQ(form->GetLastClickedNode(), gone);
    EXPECT_EQ(form->GetCurrentCatalogPath(), _m_Dir.File("gone.qnc"));
}

TEST_F(TMainFormTest, ViewStyleTwoChecksList)
{
    // Stored value 2 selects the list style; choosing Details below writes 3.
    RunSQL(_m_Master, "update Configuration set Value = 2 where Key = 'ViewStyle';");
    auto form = Start();
    ASSERT_FALSE(form->GetTerminated());
    EXPECT_EQ(form->LVFiles->GetViewStyle(), TalListView::ListStyle);
    EXPECT_TRUE(form->MMList->isChecked());
    EXPECT_FALSE(form->MMDetails->isChecked());

    // Choosing "Details" stores 3 and switches the list at once.
    form->MMDetails->trigger();
    EXPECT_EQ(form->LVFiles->GetViewStyle(), TalListView::ReportStyle);
    EXPECT_TRUE(form->MMDetails->isChecked());
    EXPECT_EQ(SettingValue("ViewStyle"), "3");

    // A failed write leaves the view, its checked item and the setting.
    RunSQL(_m_Master, "create trigger Frozen before update on Configuration "
                      "begin select raise(abort, 'frozen'); end;");
    // The trigger aborts every update of Configuration, so this write fails before anything
    // changes on screen.
    form->MMList->trigger();
    EXPECT_EQ(form->LVFiles->GetViewStyle(), TalListView::ReportStyle);
    EXPECT_TRUE(form->MMDetails->isChecked());
    EXPECT_FALSE(form->MMList->isChecked());
    EXPECT_EQ(SettingValue("ViewStyle"), "3");
    // Exactly one message: the failed write is reported once, with the raise text after the
    // query's prefix.
    EXPECT_THAT(Texts(), testing::ElementsAre("[TalSQLiteQuery::ExecSQL] frozen"));
}

TEST_F(TMainFormTest, DefaultCatalogFolderRelativeToTheProgram)
{
    // A stored path starting with ./ or ../ is resolved against the program folder, giving
    // ProgramPath() + "Catalogs/" or the parent folder plus "/shared/"; an absolute path is kept
    // as stored.
    const struct
    {
        std::string stored;
        std::string expected;
    } cases[] = {
        {"./Catalogs/", ProgramPath() + "Catalogs/"},
        {"../shared/", _m_Dir.Path().parent_path().string() + "/shared/"},
        {"/srv/catalogs/", "/srv/catalogs/"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        // Each case overwrites the same row, so no fresh copy is needed between cases.
        RunSQL(_m_Master, "update Configuration set Value = '" + c.stored +
                              "' where Key = 'NewCatalogDefaultPath';");
        auto form = Start();
        EXPECT_EQ(form->GetNewCatalogDefaultPath(), c.expected);
    }
}

TEST_F(TMainFormTest, SizeFormatNamesTheSizeColumn)
{
    // Formats pair up on one caption: 0 and 1 give "Size", 2 and 3 "Size (KB)", 4 and 5 "Size
    // (MB)"; column 2 of both lists carries it.
    const char* captions[] = {"Size", "Size", "Size (KB)", "Size (KB)", "Size (MB)", "Size (MB)"};
    for (int format = 0; format < 6; ++format)
    {
        SCOPED_TRACE(format);
        RunSQL(_m_Master, "update Configuration set Value = " + std::to_string(format) +
                              " where Key = 'SizeFormat';");
        auto form = Start();
        EXPECT_EQ(form->GetSizeFormat(), format);
        EXPECT_EQ(form->LVFiles->GetColumnCaption(2), captions[format]);
        EXPECT_EQ(form->LVArchivedFiles->GetColumnCaption(2), captions[format]);
    }
}

TEST_F(TMainFormTest, ActionsCarryTheirCaptionsHintsAndShortcuts)
{
    auto form = Start();
    const struct
    {
        QAction* action;
        const char* name;
        const char* caption;
        const char* hint;
        const char* shortcut;
    } actions[] = {
        {form->ANewCatalog, "ANewCatalog", "&New catalog", "Create a new catalog", "Ctrl+N"},
        {form->AOpenCatalog, "AOpenCatalog", "&Open catalog", "Open a existing catalog", "Ctrl+O"},
        {form->ARenameCatalog, "ARenameCatalog", "Rename catalog", "Rename a catalog", ""},
        {form->ACloseCatalog, "ACloseCatalog", "Close catalog", "Close selected catalog", ""},
        {form->ADeleteCatalog, "ADeleteCatalog", "Delete catalog", "Delete selected catalog", ""},
        {form->ACompactCatalog, "ACompactCatalog", "Compact catalog", "Compact selected catalog",
         ""},
        {form->AAddVolume, "AAddVolume", "&Add volume", "Add a new volume in selected catalog",
         "Shift+N"},
        {form->ARenameVolume, "ARenameVolume", "Rename volume", "Rename a volume", ""},
        {form->ADeleteVolume, "ADeleteVolume", "Delete volume", "Delete selected volume", ""},
        {form->ASearch, "ASearch", "Search", "Search in selected catalog/volume/folder", "Ctrl+F"},
        {form->AExport, "AExport", "Export", "Export selected volume/folder content", "Ctrl+E"},
        {form->AProperties, "AProperties", "Properties", "Show the properties of selected item",
         "Ctrl+P"},
        {form->AOpenFromOriginalLocation, "AOpenFromOriginalLocation",
         "Open from original location", "Open selected folder/file from original location", ""},
        {form->AOptions, "AOptions", " Options", "Application options", ""},
        {form->AAbout, "AAbout", "About", "About this application", ""},
        {form->AExit, "AExit", "Exit", "Close this application", ""},
    };
    for (const auto& a : actions)
    {
        SCOPED_TRACE(a.name);
        EXPECT_EQ(a.action->objectName(), a.name);
        EXPECT_EQ(a.action->text(), a.caption);
        // The hint is expected both as status tip and as tooltip.
        EXPECT_EQ(a.action->statusTip(), a.hint);
        EXPECT_EQ(a.action->toolTip(), a.hint);
        // An empty shortcut string makes an empty QKeySequence, so actions listed without a
        // shortcut must have none set.
        EXPECT_EQ(a.action->shortcut(), QKeySequence(a.shortcut));
        EXPECT_FALSE(a.action->icon().isNull());
        // With an empty tree only New and Open are allowed by the selection; Options,
        // About and Exit do not depend on it. Export still waits for its handler.
        EXPECT_EQ(a.action->isEnabled(), a.action == form->AExit || a.action == form->ANewCatalog ||
                                             a.action == form->AOpenCatalog ||
                                             a.action == form->AOptions ||
                                             a.action == form->AAbout);
    }
    // The File menu asks for the action states when it opens; still nothing without a handler.
    emit form->MMFile->aboutToShow();
    EXPECT_FALSE(form->ASearch->isEnabled());
    EXPECT_TRUE(form->ANewCatalog->isEnabled());
    EXPECT_TRUE(form->AExit->isEnabled());
}

TEST_F(TMainFormTest, MenusToolBarAndPopUpsPointToTheActions)
{
    auto form = Start();
    const QList<QAction*> top = form->menuBar()->actions();
    // Top-level captions carry their own padding spaces and are compared exactly.
    ASSERT_EQ(top.size(), 5);
    EXPECT_EQ(top[0]->text(), "   File ");
    EXPECT_EQ(top[1]->text(), " Search ");
    EXPECT_EQ(top[1]->statusTip(), "Search menu");
    EXPECT_EQ(top[2]->text(), " Tools ");
    EXPECT_EQ(top[2]->statusTip(), "Application options");
    EXPECT_EQ(top[3]->text(), " View ");
    EXPECT_EQ(top[4]->text(), " Help ");

    using V = std::vector<QString>;
    EXPECT_EQ(
        ActionTexts(form->MMFile->actions()),
        (V{"&New catalog", "&Open catalog", "Rename catalog", "Close catalog", "Delete catalog",
           "Compact catalog", "-", "&Add volume", "Rename volume", "Delete volume", "Update volume",
           "Verify volume", "-", "Export", "Properties", "-", "Exit"}));
    EXPECT_EQ(ActionTexts(form->MMSearch->actions()), (V{"Search", "Show last search results"}));
    EXPECT_EQ(form->MMShowLastSearchResults->statusTip(), "Show last search results");
    EXPECT_EQ(ActionTexts(form->MMTools->actions()), (V{" Options", "Duplicates..."}));
    EXPECT_EQ(ActionTexts(form->MMView->actions()), (V{"List", "Details", "-", "Theme"}));
    EXPECT_EQ(form->MMList->statusTip(), "View as list");
    EXPECT_EQ(form->MMDetails->statusTip(), "Detailed view");
    EXPECT_EQ(ActionTexts(form->MMHelp->actions()), (V{"About"}));
    EXPECT_EQ(
        ActionTexts(form->PMCatalogs->actions()),
        (V{"&New catalog", "&Open catalog", "Rename catalog", "Close catalog", "Delete catalog",
           "Compact catalog", "-", "&Add volume", "Rename volume", "Delete volume", "Update volume",
           "Verify volume", "-", "Search", "Export", "Properties"}));
    EXPECT_EQ(
        ActionTexts(form->PMFiles->actions()),
        (V{"Open from original location", "-", "Rename volume", "Delete volume", "Update volume",
           "Verify volume", "-", "Export", "Search", "Properties", "-", "Find same content"}));
    // The toolbar leaves out Update volume and Verify volume and adds Options, About and Exit,
    // each behind its own separator.
    EXPECT_EQ(ActionTexts(form->TBMain->actions()), (V{"&New catalog",
                                                       "&Open catalog",
                                                       "Rename catalog",
                                                       "Close catalog",
                                                       "Delete catalog",
                                                       "Compact catalog",
                                                       "-",
                                                       "&Add volume",
                                                       "Rename volume",
                                                       "Delete volume",
                                                       "-",
                                                       "Search",
                                                       "Export",
                                                       "Properties",
                                                       "-",
                                                       " Options",
                                                       "-",
                                                       "About",
                                                       "-",
                                                       "Exit"}));
    EXPECT_EQ(form->TBMain->iconSize(), QSize(24, 24));
    // Toolbar buttons are 32 by 32 pixels around 24-pixel icons.
    EXPECT_EQ(form->TBMain->widgetForAction(form->ANewCatalog)->size(), QSize(32, 32));
    // The same action object stands in every place.
    EXPECT_EQ(form->MMFile->actions()[0], form->ANewCatalog);
    EXPECT_EQ(form->PMCatalogs->actions()[0], form->ANewCatalog);
}

TEST_F(TMainFormTest, LayoutAsDesigned)
{
    auto form = Start();
    EXPECT_EQ(form->TVCatalogs->objectName(), "TVCatalogs");
    EXPECT_EQ(form->TVCatalogs->indentation(), 19);
    EXPECT_TRUE(form->TVCatalogs->font().bold());
    EXPECT_FALSE(form->TVCatalogs->rootIsDecorated());
    EXPECT_EQ(form->TVCatalogs->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(form->TVCatalogs->contextMenuPolicy(), Qt::CustomContextMenu);
    form->show();
    // Splitter sizes are read after showing and processing events, once the layout has given the
    // panes their sizes.
    QApplication::processEvents();
    const QList<int> sizes = form->SplitterCatalogs->sizes();
    EXPECT_EQ(sizes[0], 217);
    EXPECT_EQ(form->SplitterProperties->sizes()[1], 208);

    const char* captions[] = {"Name", "Ext", "Size", "Date", "Attr"};
    const int widths[] = {310, 80, 108, 132, 48};
    for (TalListView* list : {form->LVFiles, form->LVArchivedFiles})
    {
        ASSERT_EQ(list->ColumnCount(), 5);
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ(list->GetColumnCaption(i), captions[i]);
            // The date column grows when the date format needs more in the font.
            if (i == 3)
                EXPECT_GE(list->GetReportView()->columnWidth(i), widths[i]);
            else
                EXPECT_EQ(list->GetReportView()->columnWidth(i), widths[i]);
        }
    }
    EXPECT_FALSE(form->LVFiles->isHidden());
    EXPECT_TRUE(form->LVArchivedFiles->isHidden());
    EXPECT_FALSE(form->PHide->isHidden());
    for (QWidget* panel :
         {form->PGenericFileProperties, form->PImageFileProperties, form->PMediaFileProperties})
        EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(form->PMediaFileThumbnail->height(), 100);
    // findChild checks the object names, which any lookup by name relies on.
    EXPECT_EQ(form->findChild<QTreeWidget*>("TVCatalogs"), form->TVCatalogs);
    EXPECT_EQ(form->findChild<TalListView*>("LVFiles"), form->LVFiles);

    // The close button of a description panel returns to the idle panel at once.
    form->PImageFileProperties->show();
    form->PHide->hide();
    form->BImageFileClose->click();
    EXPECT_TRUE(form->PImageFileProperties->isHidden());
    EXPECT_FALSE(form->PHide->isHidden());
}

TEST_F(TMainFormTest, ClosingFreesBothConnections)
{
    auto form = Start();
    form->show();
    // The checks run right after trigger with no wait, so hiding and releasing both connections
    // happen within that call.
    form->AExit->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->GetMasterDatabase(), nullptr);
    EXPECT_EQ(form->GetCatalogDatabase(), nullptr);
    // The file is free again: another connection can write it.
    RunSQL(_m_Master, "update Configuration set Value = 2 where Key = 'ViewStyle';");
}

// Catalogs written on Windows hold Latin-1 names; folders always showed them
// with the fallback, catalog and volume captions decoded strict UTF-8 and
// showed replacement characters.
TEST_F(TMainFormTest, CatalogAndVolumeCaptionsFallBackToLatin1)
{
    // The names are given as raw bytes cast to TEXT, so SQLite stores those bytes as they are,
    // with no re-encoding.
    MakeSQLiteFile(_m_Dir, "latin.qnc",
                   "create table Volumes(Id integer, Name text, Type integer);"
                   "insert into Volumes values (1, CAST(X'4372E87465' AS TEXT), 1);");
    RunSQL(_m_Master, "insert into Catalogs (Name, Path) values (CAST(X'43616DE9' AS TEXT), "
                      "'./latin.qnc');");
    auto form = Start();
    ASSERT_EQ(form->TVCatalogs->topLevelItemCount(), 1);
    QTreeWidgetItem* catalog = form->TVCatalogs->topLevelItem(0);
    // The expected captions are written as UTF-8 byte escapes and decoded by fromUtf8 before
    // comparing.
    EXPECT_EQ(catalog->text(0), QString::fromUtf8("Cam\xc3\xa9"));
    ASSERT_EQ(catalog->childCount(), 1);
    EXPECT_EQ(catalog->child(0)->text(0), QString::fromUtf8("Cr\xc3\xa8te"));
}

// Qt ends the program when an exception leaves an event handler; the
// application object shows it as every error is shown and goes on.
TEST_F(TMainFormTest, AnErrorEscapingAnEventHandlerIsShownAndTheProgramGoesOn)
{
    ASSERT_NE(dynamic_cast<TalApplication*>(QCoreApplication::instance()), nullptr);
    bool later = false;
    // Both timers are due at once and run in the order queued; the second one running shows the
    // event loop survived the throw.
    QTimer::singleShot(0, [] { throw TalException("[Test] thrown from a timer"); });
    QTimer::singleShot(0, [&later] { later = true; });
    EXPECT_TRUE(WaitUntil([&] { return later; }));
    // The exception's own text is shown unchanged, as the only message.
    EXPECT_EQ(Texts(), std::vector<std::string>{"[Test] thrown from a timer"});
}

// Names in messages are plain text: "<b>x</b>.txt" is a file name.
TEST_F(TMainFormTest, MessageBoxesShowNamesAsPlainText)
{
    // An error and a question are prepared the same way.
    for (const TalMessageSink::Kind kind :
         {TalMessageSink::Kind::Error, TalMessageSink::Kind::Question})
    {
        QMessageBox box;
        TalMessageBoxes::Prepare(
            box, {kind, "ERROR", "Can't read <b>x</b>.txt!", TalMessageSink::Answer::No});
        // Plain text format makes the tags show as typed rather than as bold markup.
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        EXPECT_EQ(box.windowTitle(), "ERROR");
        EXPECT_EQ(box.text(), "Can't read <b>x</b>.txt!");
    }
}

// Enter on a question answers with the default its asker chose.
TEST_F(TMainFormTest, EnterOnAQuestionTakesItsDefaultAnswer)
{
    for (const TalMessageSink::Answer answer :
         {TalMessageSink::Answer::Yes, TalMessageSink::Answer::No})
    {
        QMessageBox box;
        TalMessageBoxes::Prepare(box, {TalMessageSink::Kind::Question, "Modified comment...",
                                       "Want to save changes?", answer});
        box.show();
        // Waiting for exposure lets the key press reach a window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_TRUE(WaitUntil([&] { return !box.isVisible(); }));
        // Each pass sets a different default, so matching clickedButton proves that Return
        // followed the chosen default rather than a fixed button.
        EXPECT_EQ(
            box.clickedButton(),
            box.button(answer == TalMessageSink::Answer::Yes ? QMessageBox::Yes : QMessageBox::No));
    }
}
