/*
 * Tests the catalog manager's rename, compact and volume actions on catalog files made in a
 * temporary folder. Each test drives the manager through the fixture's message sink. Its queued
 * Answers reply to confirmations, and its recorded Messages are compared with the expected texts.
 * Wait-window counts and a progress-call counter check the long-running steps. Locks held through
 * another handle make commits or the vacuum fail, and the tests check that the connection leaves
 * its transaction and the file's bytes stay as they were.
 */
#include "actions/TalCatalogManager.h"
#include "storage/TalSQLiteQuery.h"
#include "tests/actions/ManagerFixture.h"
#include "tests/support/CatalogFile.h"
#include "tests/support/SQLiteFile.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using Answer = TalMessageSink::Answer;
using Registry = std::vector<std::pair<std::string, std::string>>;
using Level = TalCatalogSelection::Level;
using VolumeAction = TalCatalogManager::VolumeAction;

namespace
{
// Counts calls of the progress routine installed on the manager; tests reset it before the step
// they measure.
int g_ProgressCalls = 0;
int CountProgress(void*)
{
    ++g_ProgressCalls;
    return 0;
}

// Reads through a connection of its own, so it sees what was committed to the file rather than the
// fixture's connection state.
std::vector<std::string> VolumeNames(const std::string& catalogPath)
{
    TalSQLiteDatabase db(3, 200);
    db.Open(catalogPath.c_str());
    TalSQLiteQuery query(&db);
    query.AddSQL("select * from Volumes order by Id");
    query.Open();
    std::vector<std::string> names;
    for (; !query.Eof(); query.Next())
        names.push_back(query.GetFieldAsString("Name"));
    return names;
}
} // namespace

class RenameCatalogTest : public ManagerFixture
{
};

TEST_F(RenameCatalogTest, OnlyACatalogNodeOpensTheRenameWindow)
{
    // An empty selection is refused silently; a volume node and a folder node are each refused
    // with the same message.
    EXPECT_FALSE(_m_Manager->CanRenameCatalog({}));
    EXPECT_TRUE(_m_Messages.Messages.empty()) << "nothing selected: nothing happens";
    EXPECT_FALSE(_m_Manager->CanRenameCatalog(VolumeNode("x", 1)));
    EXPECT_FALSE(_m_Manager->CanRenameCatalog({Level::Folder, "f", "x", 1}));
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Please select a catalog to rename!",
                                                        "Please select a catalog to rename!"}));
    EXPECT_TRUE(_m_Manager->CanRenameCatalog(CatalogNode("A", "x")));
}

TEST_F(RenameCatalogTest, RenamesRegisterAndFileAndRefusesATakenName)
{
    const std::string a = MakeCatalog("a.qnc", "A");
    const std::string b = MakeCatalog("b.qnc", "B");
    _m_Catalog.Open(b.c_str()); // the connection holds another catalog than the node

    // B belongs to another register entry, so the rename is refused; renaming A to A passes
    // because the check skips the node's own entry.
    EXPECT_FALSE(_m_Manager->RenameCatalog(CatalogNode("A", a), "B"));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"A catalog with that name already exists!"});
    EXPECT_TRUE(_m_Manager->RenameCatalog(CatalogNode("A", a), "A")) << "its own name is free";
    // The surrounding spaces are trimmed before storing, while the quotes and the non-ASCII letter
    // are kept as given.
    EXPECT_TRUE(_m_Manager->RenameCatalog(CatalogNode("A", a), " Ä \"new\" name "));
    EXPECT_EQ(Registered(), (Registry{{"B", b}, {"Ä \"new\" name", a}}));
    // StatusName reads the name stored inside each catalog file, which shows the rename reached
    // file a and not catalog b that the connection held.
    EXPECT_EQ(StatusName(a), "Ä \"new\" name");
    EXPECT_EQ(StatusName(b), "B");
}

TEST_F(RenameCatalogTest, AnInvalidCatalogIsRenamedInTheRegister)
{
    const std::string a = MakeCatalog("a.qnc", "A");
    fs::remove(a); // the tree marks it invalid
    // The caption carries the invalid marker; the register still takes the new name, and the
    // failed open of the missing file is the only message.
    EXPECT_TRUE(_m_Manager->RenameCatalog(CatalogNode("A [INVALID CATALOG]", a), "Gone"));
    EXPECT_EQ(Registered(), (Registry{{"Gone", a}}));
    ASSERT_EQ(_m_Messages.Messages.size(), 1u) << "the file itself cannot follow";
    EXPECT_EQ(_m_Messages.Messages[0].text,
              "[TalSQLiteDatabase::Open] unable to open database file");
}

TEST_F(RenameCatalogTest, LockedCatalogFileKeepsItsNameButTheRegisterTakesTheNewOne)
{
    const std::string a = MakeCatalog("a.qnc", "A");
    const std::string before = FileBytes(a);
    {
        FileLock lock(a, false);
        // The lock makes the catalog's commit fail, yet the rename returns true because the
        // register change went through.
        EXPECT_TRUE(_m_Manager->RenameCatalog(CatalogNode("A", a), "New"));
    }
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{
                                  "[TalSQLiteDatabase::CommitTransaction] database is locked"});
    // A failed commit must not leave the connection inside a transaction, or later actions would
    // run in it.
    EXPECT_FALSE(_m_Catalog.Database().GetInTransaction());
    EXPECT_EQ(Registered(), (Registry{{"New", a}}));
    EXPECT_EQ(FileBytes(a), before);
}

TEST_F(RenameCatalogTest, LockedRegisterChangesNothing)
{
    const std::string a = MakeCatalog("a.qnc", "A");
    {
        FileLock lock(_m_MasterPath, false);
        // With the master database locked the register commit fails, the call returns false, and
        // the catalog file is not renamed either.
        EXPECT_FALSE(_m_Manager->RenameCatalog(CatalogNode("A", a), "New"));
    }
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{
                                  "[TalSQLiteDatabase::CommitTransaction] database is locked"});
    EXPECT_EQ(Registered(), (Registry{{"A", a}}));
    EXPECT_EQ(StatusName(a), "A");
}

class CompactCatalogTest : public ManagerFixture
{
};

TEST_F(CompactCatalogTest, ReportsBothSizesWithTheWaitWindowAndProgressRoutine)
{
    // A volume node is refused before any file is touched.
    EXPECT_FALSE(_m_Manager->CompactCatalog(VolumeNode("x", 1)));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Select a catalog!"});
    _m_Messages.Messages.clear();

    const std::string a = MakeCatalog("a.qnc", "A");
    _m_Catalog.Open(a.c_str());
    // Twenty volumes are added and then deleted to leave free pages for the vacuum to reclaim, so
    // the size after is smaller than before.
    for (int i = 0; i < 20; ++i)
        AddTestVolume(_m_Catalog.Database(), "V" + std::to_string(i), 0, 0, 0);
    TalCatalogSelection node = CatalogNode("A", a);
    for (int i = 0; i < 20; ++i)
    {
        // Every delete asks for confirmation, so a Yes is queued before each call.
        _m_Messages.Answers = {Answer::Yes};
        ASSERT_TRUE(_m_Manager->DeleteVolume(VolumeNode(a, i + 1)));
    }
    _m_Messages.Messages.clear();
    // Fresh wait and progress counters, so only the compact is measured.
    _m_Wait = CountingWait();
    g_ProgressCalls = 0;
    _m_Manager->SetProgressRoutine(CountProgress);

    const std::int64_t before = static_cast<std::int64_t>(fs::file_size(a));
    EXPECT_TRUE(_m_Manager->CompactCatalog(node));
    const std::int64_t after = static_cast<std::int64_t>(fs::file_size(a));
    EXPECT_LT(after, before);
    ASSERT_EQ(_m_Messages.Messages.size(), 1u);
    EXPECT_EQ(_m_Messages.Messages[0].title, "INFO");
    // The report gives both sizes in bytes, with fixed spacing and a line break between them.
    EXPECT_EQ(_m_Messages.Messages[0].text,
              "Catalog file size before compact: " + std::to_string(before) +
                  " bytes    \n   Catalog file size after compact: " + std::to_string(after) +
                  " bytes");
    EXPECT_EQ(_m_Wait.Shown, 1);
    EXPECT_GE(_m_Wait.Hidden, 1);
    EXPECT_GT(g_ProgressCalls, 0);
    const int calls = g_ProgressCalls;
    AddTestVolume(_m_Catalog.Database(), "after", 0, 0, 0);
    EXPECT_EQ(g_ProgressCalls, calls) << "the progress routine is removed afterwards";
}

TEST_F(CompactCatalogTest, FailedVacuumStillReportsTheSizes)
{
    const std::string a = MakeCatalog("a.qnc", "A");
    _m_Catalog.Open(a.c_str());
    const std::string before = FileBytes(a);
    {
        FileLock lock(a, false);
        // The vacuum fails under the lock; the size report still follows the error, with both
        // sizes equal to the unchanged file size.
        EXPECT_FALSE(_m_Manager->CompactCatalog(CatalogNode("A", a)));
    }
    const std::string size = std::to_string(before.size());
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                  "[TalSQLiteDatabase::Vacuum] database is locked",
                                  TalCatalogManager::CompactReport(before.size(), before.size())}));
    EXPECT_EQ(FileBytes(a), before);
    EXPECT_EQ(_m_Wait.Shown, 1);
}

class VolumeActionsTest : public ManagerFixture
{
};

TEST_F(VolumeActionsTest, TargetChecksGiveTheMessageOfEachAction)
{
    // One row per check: with fromList the list-item check runs first (hasItem and kind describe
    // the selected row), and only an accepted item goes on to the node check.
    struct Case
    {
        bool fromList;
        bool hasItem;
        int kind;
        Level level;
        VolumeAction action;
        const char* message; // null: accepted silently or refused silently
        bool accepted;
    };
    // For example, kind 1 with Delete passes both checks silently, while kind 3 with Delete stops
    // at the list check with "Select a volume!". With no selection, Rename is refused silently but
    // Delete shows a message.
    const Case cases[] = {
        {true, false, 0, Level::Volume, VolumeAction::Rename, "Select something!", false},
        {true, false, 0, Level::Volume, VolumeAction::Delete, "Select something!", false},
        {true, true, 2, Level::Volume, VolumeAction::Rename, "Please select a volume to rename!",
         false},
        {true, true, 3, Level::Volume, VolumeAction::Delete, "Select a volume!", false},
        {true, true, 1, Level::Volume, VolumeAction::Delete, nullptr, true},
        {false, false, 0, Level::None, VolumeAction::Rename, nullptr, false},
        {false, false, 0, Level::None, VolumeAction::Delete, "Select a volume!", false},
        {false, false, 0, Level::Catalog, VolumeAction::Rename, "Please select a volume to rename!",
         false},
        {false, false, 0, Level::Folder, VolumeAction::Delete, "Select a volume!", false},
        {false, false, 0, Level::Volume, VolumeAction::Rename, nullptr, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message != nullptr ? c.message : "(silent)");
        _m_Messages.Messages.clear();
        // accepted starts true, so rows without fromList go straight to the node check.
        bool accepted = true;
        if (c.fromList)
            accepted = _m_Manager->CheckVolumeListItem(c.hasItem, c.kind, c.action);
        if (accepted)
            accepted = _m_Manager->CheckVolumeNode({c.level, "n", "p", 1}, c.action);
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(MessageTexts(), c.message != nullptr ? std::vector<std::string>{c.message}
                                                       : std::vector<std::string>{});
    }
}

TEST_F(VolumeActionsTest, RenameIgnoresCaseOnlyAgainstOtherVolumes)
{
    const std::string a = MakeCatalog("a.qnc", "A");
    _m_Catalog.Open(a.c_str());
    const std::int32_t music = AddTestVolume(_m_Catalog.Database(), "Music", 0, 0, 0);
    const std::int32_t photos = AddTestVolume(_m_Catalog.Database(), "Photos", 0, 0, 0);

    // Against other volumes the name compares without case, so Photos cannot become MUSIC, but
    // Music may change just its own case.
    EXPECT_FALSE(_m_Manager->RenameVolume(VolumeNode(a, photos), "MUSIC"));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"A volume with that name already exists!"});
    EXPECT_TRUE(_m_Manager->RenameVolume(VolumeNode(a, music), "MUSIC"));
    EXPECT_TRUE(_m_Manager->RenameVolume(VolumeNode(a, photos), "Fotos 'ü' \"x\""));
    EXPECT_EQ(VolumeNames(a), (std::vector<std::string>{"MUSIC", "Fotos 'ü' \"x\""}));
}

TEST_F(VolumeActionsTest, DeletingTheLastVolumeZeroesTheTotals)
{
    const std::string a = MakeCatalog("a.qnc", "A");
    _m_Catalog.Open(a.c_str());
    const std::int32_t first = AddTestVolume(_m_Catalog.Database(), "One", 1, 2, 10);
    // A size above 2^32 checks that the Status totals hold 64-bit values.
    const std::int32_t second = AddTestVolume(_m_Catalog.Database(), "Two", 3, 4, 5000000000LL);
    _m_Manager->SetProgressRoutine(CountProgress);

    // Answering No cancels: false, only the confirmation message, and both volumes stay.
    _m_Messages.Answers = {Answer::No};
    EXPECT_FALSE(_m_Manager->DeleteVolume(VolumeNode(a, first)));
    ASSERT_EQ(_m_Messages.Messages.size(), 1u);
    EXPECT_EQ(_m_Messages.Messages[0].title, "Delete Volume...");
    EXPECT_EQ(VolumeNames(a).size(), 2u);

    _m_Messages.Answers = {Answer::Yes};
    EXPECT_TRUE(_m_Manager->DeleteVolume(VolumeNode(a, first)));
    {
        TalSQLiteQuery query(&_m_Catalog.Database());
        query.AddSQL("select * from Status");
        query.Open();
        // The first volume's counts are subtracted, leaving those of the second: one volume and
        // 5000000000 bytes.
        EXPECT_EQ(query.GetFieldAsInteger("VolumesCount"), 1);
        EXPECT_EQ(query.GetFieldAsInteger64("Size"), 5000000000LL);
    }
    _m_Messages.Answers = {Answer::Yes};
    EXPECT_TRUE(_m_Manager->DeleteVolume(VolumeNode(a, second)));
    TalSQLiteQuery query(&_m_Catalog.Database());
    query.AddSQL("select * from Status");
    query.Open();
    for (const char* column : {"VolumesCount", "FoldersCount", "FilesCount", "Size"})
        EXPECT_EQ(query.GetFieldAsInteger64(column), 0) << column;
    query.Close();
    // The table list is reloaded first, so the count shows that the per-volume tables went with
    // the last volume.
    _m_Catalog.Database().RefreshTablesName();
    EXPECT_EQ(_m_Catalog.Database().GetTablesCount(), 3)
        << "Status, Volumes and SQLite's sequence table";
    // Each confirmed delete shows and hides the wait window once; the cancelled one shows it not
    // at all.
    EXPECT_EQ(_m_Wait.Shown, 2);
    EXPECT_EQ(_m_Wait.Hidden, 2);
    // Ids 1 and 2 were used and deleted, and the sequence table keeps the highest, so the next id
    // is 3.
    EXPECT_EQ(AddTestVolume(_m_Catalog.Database(), "Three", 0, 0, 0), 3)
        << "volume ids are never reused";
}

TEST_F(VolumeActionsTest, LockedCatalogRollsTheDeletionBack)
{
    const std::string a = MakeCatalog("a.qnc", "A");
    _m_Catalog.Open(a.c_str());
    const std::int32_t id = AddTestVolume(_m_Catalog.Database(), "One", 1, 2, 10);
    const std::string before = FileBytes(a);
    _m_Messages.Answers = {Answer::Yes};
    {
        FileLock lock(a, false);
        // The commit fails under the lock, so the deletion must be rolled back.
        EXPECT_FALSE(_m_Manager->DeleteVolume(VolumeNode(a, id)));
    }
    EXPECT_EQ(_m_Messages.Messages.back().text,
              "[TalSQLiteDatabase::CommitTransaction] database is locked");
    EXPECT_FALSE(_m_Catalog.Database().GetInTransaction());
    EXPECT_EQ(_m_Wait.Shown, 1);
    EXPECT_EQ(_m_Wait.Hidden, 1);
    EXPECT_EQ(FileBytes(a), before);
    // The remaining row and the Files1 table show that the rollback undid both the row deletion
    // and the table removal.
    EXPECT_EQ(CountRows(a, "Volumes"), 1);
    EXPECT_EQ(CountRows(a, "Files1"), 0) << "Files1 is still there";
}
