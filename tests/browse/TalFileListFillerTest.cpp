/*
 * Drives the file-list filler against a temporary sample catalog and checks two things through a
 * recording target: the rows it delivers and the order of its wait, begin, counts, end and unwait
 * callbacks. Each test builds a node with Node and fills through Fill with the shared clauses. It
 * then compares the recorded names, item fields and events, while MessageRecorder collects any
 * reported errors. The failure test damages the catalog through a second connection, and then
 * closes the fixture's own connection, to check that the filler rolls back, reports and stays
 * usable.
 */
#include "browse/TalFileListFiller.h"

#include "browse/TalFileListOrder.h"
#include "storage/TalSQLiteDatabase.h"
#include "tests/browse/RecordingTarget.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SampleCatalog.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using Names = std::vector<std::string>;
using Events = std::vector<std::string>;

namespace
{
// Counts calls so the progress test can tell when the routine was active; it returns 0 on every
// call and does nothing else.
int ProgressCalls = 0;
int CountProgress(void*)
{
    ++ProgressCalls;
    return 0;
}

class FillerTest : public testing::Test
{
  protected:
    // Members are built in declaration order: dir exists before sample writes its catalog into it,
    // and database and target exist before filler keeps pointers to them. The body then opens the
    // sample file and sends wait calls to the same target.
    FillerTest() : sample(dir)
    {
        database.Open(sample.path.c_str());
        filler.SetWaitIndicator(&target);
    }

    CatalogItemInfo Node(CatalogNodeKind kind, std::int32_t id, std::int32_t volumeId)
    {
        CatalogItemInfo node;
        node.Kind = kind;
        node.Id = id;
        node.VolumeId = volumeId;
        return node;
    }

    // Every fill passes false as the second argument, along with the fixture's clauses, which stay
    // default-constructed until a test assigns sort clauses.
    bool Fill(const CatalogItemInfo& node) { return filler.FillFileList(&node, false, clauses); }

    TempDir dir;
    SampleCatalog sample;
    TalSQLiteDatabase database{3, 60000};
    RecordingTarget target;
    TalFileListFiller filler{&database, &target};
    TalFileListClauses clauses;
    MessageRecorder messages;
};
} // namespace

TEST_F(FillerTest, CatalogListsItsVolumesByNameWithoutStatusText)
{
    ASSERT_TRUE(Fill(Node(CatalogNodeKind::Catalog, -1, -1)));
    EXPECT_EQ(target.Names(), (Names{"Another", "Disk"}));
    EXPECT_EQ(target.Events, (Events{"wait", "begin", "end", "unwait"}));
    // Index 1 is "Disk" because the volumes come back in name order, with "Another" first.
    const VolumeItemInfo& disk = target.Items[1];
    EXPECT_EQ(disk.Kind, VolumeItemInfo::VolumeKind);
    EXPECT_EQ(disk.Id, sample.disk);
    EXPECT_EQ(disk.VolumeId, sample.disk);
    EXPECT_EQ(disk.ParentId, -1);
    EXPECT_EQ(disk.Path, "/media/disk/");
    EXPECT_EQ(disk.FoldersCount, 4);
    EXPECT_EQ(disk.FilesCount, 9);
    EXPECT_EQ(disk.Size, 1234);
    EXPECT_EQ(disk.Os, 2);
    EXPECT_EQ(disk.Version, 1.0);
    EXPECT_EQ(disk.CreationTime, 40000.25);
    // A successful fill leaves no transaction open on the connection.
    EXPECT_FALSE(database.GetInTransaction());
    EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(FillerTest, VolumeAndFolderListFoldersThenFiles)
{
    ASSERT_TRUE(Fill(Node(CatalogNodeKind::Volume, sample.disk, sample.disk)));
    EXPECT_EQ(target.Names(), (Names{"Docs", "Music", "top.txt"}));
    // "counts 2 1" reports the two folders and the one file just listed, folders first.
    EXPECT_EQ(target.Events, (Events{"wait", "begin", "counts 2 1", "end", "unwait"}));

    // A folder with 1 sub-folder and 3 files, one of them without extension.
    ASSERT_TRUE(Fill(Node(CatalogNodeKind::Folder, sample.music, sample.disk)));
    EXPECT_EQ(target.Names(), (Names{"Rock", "a.mp3", "b.ogg", "Readme"}));
    EXPECT_EQ(target.Events.back(), "unwait");
    // Events keep growing across fills while the rows are replaced, so the counts event is picked
    // out as the third from the end, before "end" and "unwait".
    EXPECT_EQ(target.Events[target.Events.size() - 3], "counts 1 3");
    const VolumeItemInfo& rock = target.Items[0];
    EXPECT_EQ(rock.Kind, VolumeItemInfo::FolderKind);
    EXPECT_EQ(rock.ParentId, sample.music);
    EXPECT_EQ(rock.Path, "/media/disk/Music/");
    const VolumeItemInfo& readme = target.Items[3];
    EXPECT_EQ(readme.Kind, VolumeItemInfo::FileKind);
    EXPECT_EQ(readme.Ext, "");
    EXPECT_EQ(readme.Size, 200);
    EXPECT_EQ(readme.LastWriteTime, 40007);
    // Folders carry their parent's path, while files leave Path empty.
    EXPECT_TRUE(readme.Path.empty());

    // An empty folder: no rows, no status text.
    target.Events.clear();
    // Clearing the events lets this fill's whole sequence be compared; an empty folder still
    // reports "counts 0 0".
    ASSERT_TRUE(Fill(Node(CatalogNodeKind::Folder, sample.rock, sample.disk)));
    EXPECT_TRUE(target.Items.empty());
    EXPECT_EQ(target.Events, (Events{"wait", "begin", "counts 0 0", "end", "unwait"}));
}

TEST_F(FillerTest, SortClausesApply)
{
    const CatalogItemInfo music = Node(CatalogNodeKind::Folder, sample.music, sample.disk);
    const CatalogItemInfo volume = Node(CatalogNodeKind::Volume, sample.disk, sample.disk);

    clauses.Folders = TalFileListOrder::FoldersClause(TalFileListOrder::SizeColumn, true);
    clauses.Files = TalFileListOrder::FilesClause(TalFileListOrder::SizeColumn, true);
    ASSERT_TRUE(Fill(music));
    // Ascending size puts Readme, at 200, between a.mp3 and b.ogg; the single folder Rock stays
    // first.
    EXPECT_EQ(target.Names(), (Names{"Rock", "a.mp3", "Readme", "b.ogg"}));
    ASSERT_TRUE(Fill(volume));
    EXPECT_EQ(target.Names(), (Names{"Music", "Docs", "top.txt"}));

    // "Ext" keeps the folders in name order, whatever the direction.
    clauses.Folders = TalFileListOrder::FoldersClause(TalFileListOrder::ExtColumn, true);
    clauses.Files = TalFileListOrder::FilesClause(TalFileListOrder::ExtColumn, true);
    ASSERT_TRUE(Fill(volume));
    EXPECT_EQ(target.Names(), (Names{"Docs", "Music", "top.txt"}));
    ASSERT_TRUE(Fill(music));
    // Descending extension gives ogg, then mp3, then the empty extension of Readme.
    EXPECT_EQ(target.Names(), (Names{"Rock", "b.ogg", "a.mp3", "Readme"}));

    // Only the files clause changes here, so the folders keep the name order of the Ext clause.
    clauses.Files = TalFileListOrder::FilesClause(TalFileListOrder::DateColumn, false);
    ASSERT_TRUE(Fill(music));
    EXPECT_EQ(target.Names(), (Names{"Rock", "b.ogg", "Readme", "a.mp3"}));
}

TEST_F(FillerTest, ArchiveNodeShowsItsTopLevelAndDescription)
{
    ASSERT_TRUE(Fill(Node(CatalogNodeKind::Archive, sample.backupZip, sample.disk)));
    // An archive node reports "archive" where other nodes report "begin", and its description
    // arrives after the counts.
    EXPECT_EQ(target.Events,
              (Events{"wait", "archive", "counts 2 1", "description", "end", "unwait"}));
    EXPECT_EQ(target.Description, "Zip comment");
    const TalArchiveListing& listing = target.Archive;
    // The listing starts with a ".." entry whose Id is 0 and whose parent and archive ids are the
    // archive's own id.
    EXPECT_TRUE(listing.Parent.IsParentEntry);
    EXPECT_EQ(listing.Parent.Name, "..");
    EXPECT_EQ(listing.Parent.Id, 0);
    EXPECT_EQ(listing.Parent.ParentId, sample.backupZip);
    EXPECT_EQ(listing.Parent.ArchiveId, sample.backupZip);
    ASSERT_EQ(listing.Entries.size(), 3u);
    EXPECT_EQ(listing.Entries[0].Name, "b");
    EXPECT_EQ(listing.Entries[1].Name, "src");
    EXPECT_EQ(listing.Entries[1].Path, "src");
    EXPECT_EQ(listing.Entries[1].Kind, ArchivedItemInfo::FolderKind);
    EXPECT_EQ(listing.Entries[2].Name, "README");
    EXPECT_EQ(listing.Entries[2].Kind, ArchivedItemInfo::FileKind);
    EXPECT_EQ(listing.Entries[2].ArchiveId, sample.backupZip);
    EXPECT_EQ(listing.Entries[2].VolumeId, sample.disk);

    // Without a description the panel goes back to idle.
    target.Events.clear();
    ASSERT_TRUE(Fill(Node(CatalogNodeKind::DiscImage, sample.discIso, sample.disk)));
    // With no description, a "timer" event takes the place of "description".
    EXPECT_EQ(target.Events, (Events{"wait", "archive", "counts 0 1", "timer", "end", "unwait"}));

    // An archive whose entries were not catalogued leaves the lists alone.
    target.Events.clear();
    ASSERT_TRUE(Fill(Node(CatalogNodeKind::Archive, sample.plainZip, sample.disk)));
    EXPECT_EQ(target.Events, (Events{"wait", "end", "unwait"}));
}

TEST_F(FillerTest, NothingOrAnInvalidCatalogClearsTheList)
{
    // A null node and a default catalog node each produce one "clear" and count as success, with
    // no message.
    EXPECT_TRUE(filler.FillFileList(nullptr, false, clauses));
    const CatalogItemInfo catalog;
    EXPECT_TRUE(filler.FillFileList(&catalog, true, clauses));
    EXPECT_EQ(target.Events, (Events{"clear", "clear"}));
    EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(FillerTest, FailingStatementRollsBackAndReports)
{
    // The volume's tables are gone (another program dropped them).
    {
        // A second connection drops the files table in its own committed transaction and is closed
        // at the end of the block, before the fill runs.
        TalSQLiteDatabase writer(3, 60000);
        writer.Open(sample.path.c_str());
        writer.BeginTransaction();
        sqlite3_exec(writer.GetHandle(), "drop table Files1", nullptr, nullptr, nullptr);
        writer.CommitTransaction();
    }
    EXPECT_FALSE(Fill(Node(CatalogNodeKind::Volume, sample.disk, sample.disk)));
    // Folders are read before files, so the folder rows already delivered stay when the failing
    // files query ends the fill without a counts event.
    EXPECT_EQ(target.Names(), (Names{"Docs", "Music"})); // the folders stay
    EXPECT_EQ(target.Events, (Events{"wait", "begin", "end", "unwait"}));
    ASSERT_EQ(messages.Messages.size(), 1u);
    EXPECT_NE(messages.Messages[0].text.find("no such table: Files1"), std::string::npos);
    // The failed fill rolled back its transaction, so the next fill on the same connection
    // succeeds.
    EXPECT_FALSE(database.GetInTransaction());
    // The connection is usable again at once.
    EXPECT_TRUE(Fill(Node(CatalogNodeKind::Catalog, -1, -1)));

    // A closed connection is a failure like any other.
    database.Close();
    EXPECT_FALSE(Fill(Node(CatalogNodeKind::Catalog, -1, -1)));
    EXPECT_EQ(messages.Messages.size(), 2u);
}

TEST_F(FillerTest, ProgressRoutineRunsDuringTheListingOnly)
{
    filler.SetProgressRoutine(&CountProgress);
    ProgressCalls = 0;
    ASSERT_TRUE(Fill(Node(CatalogNodeKind::Folder, sample.music, sample.disk)));
    EXPECT_GT(ProgressCalls, 0);
    const int during = ProgressCalls;
    // A query run directly on the same handle after the fill leaves the count unchanged, so the
    // routine runs only while the listing does.
    sqlite3_exec(database.GetHandle(), "select count(*) from Files1", nullptr, nullptr, nullptr);
    EXPECT_EQ(ProgressCalls, during);
}
