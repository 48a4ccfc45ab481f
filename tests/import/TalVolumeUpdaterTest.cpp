// Updating a volume in place, checked against a new import of the same tree
// into a catalog of its own (the oracle).
#include "import/TalVolumeUpdater.h"

#include "import/TalDescribeQueue.h"
#include "import/TalDescriptionPipeline.h"
#include "import/TalVolumeScanner.h"
#include "platform/TalVolumeInformation.h"
#include "storage/TalSQLiteQuery.h"
#include "tests/import/ImportFixture.h"
#include "tests/import/RecordingObserver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestCatalog.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>

namespace
{
namespace fs = std::filesystem;
using Outcome = TalVolumeUpdater::Outcome;

// Runs a shell command with its output discarded; a nonzero exit status, for example when zip or
// convert is not installed, fails the test with the command shown.
void Shell(const std::string& command)
{
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

// Reads the whole file byte for byte, so that comparing two reads of the catalog catches any write
// at all, not only a change in its rows.
std::string ReadBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SetWriteTime(const std::string& path, time_t seconds)
{
    // The first timespec is the access time and UTIME_OMIT leaves it alone; the second sets the
    // write time to the given seconds with zero nanoseconds. AT_SYMLINK_NOFOLLOW makes a link
    // change its own times.
    const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Reading a file or listing a folder may move its access time, which both the
// update and the oracle record; a time ahead of now is never moved.
void FreezeAccessTimes(const std::string& root)
{
    // Access time three days ahead (3 * 86400 seconds), write time left as it is.
    const timespec times[2] = {{time(nullptr) + 3 * 86400, 0}, {0, UTIME_OMIT}};
    // The recursive iterator does not visit the root itself, so the root gets its own call;
    // failures are not checked here or in the loop.
    utimensat(AT_FDCWD, root.c_str(), times, AT_SYMLINK_NOFOLLOW);
    for (const auto& entry : fs::recursive_directory_iterator(root))
        utimensat(AT_FDCWD, entry.path().c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Passes every file to the pipeline and keeps the paths it was given.
class CountingDescriber : public TalFileDescriber
{
  public:
    // Holds a reference to the pipeline, which must outlive this wrapper; Update keeps both in the
    // same scope.
    explicit CountingDescriber(TalFileDescriber& inner) : _m_Inner(inner) {}
    void BeginImport(const Context& context) override { _m_Inner.BeginImport(context); }
    bool DescribeFile(const std::string& path, const std::string& key, std::int32_t id) override
    {
        // Only the file name is kept, so files of the same name in different folders show up as
        // repeated entries, and callers compare the list after sorting it.
        Described.push_back(fs::path(path).filename().string());
        // Path, key and id go through unchanged, and the pipeline's answer is returned as it is.
        return _m_Inner.DescribeFile(path, key, id);
    }
    bool FinishWalk() override { return _m_Inner.FinishWalk(); }
    void EndImport() override { _m_Inner.EndImport(); }
    // Filled in the order the updater asks for descriptions; Update copies it out before this
    // object is destroyed.
    std::vector<std::string> Described;

  private:
    TalFileDescriber& _m_Inner;
};

// Six files (text, an archive, a picture), three folders, one of them empty.
void MakeTree(ImportFixture& fixture)
{
    fixture.MakeFile("a.txt", 10);
    fixture.MakeFile("sub/b.txt", 20);
    fixture.MakeFile("sub/deep/c.dat", 30);
    fixture.MakeFile("sub/deep/keep.txt", 40);
    fixture.MakeFolder("empty");
    // Zipping from inside sub stores the entries as b.txt and deep/c.dat, so pack.zip is the sixth
    // file. The six are a.txt, b.txt, c.dat, keep.txt, pack.zip and red.png.
    Shell("cd " + fixture.Tree() + "/sub && zip -q pack.zip b.txt deep/c.dat");
    // A noisy red picture of 40x30 pixels; tests check that its import gives FilesData1 rows.
    Shell("convert -size 40x30 xc:red +noise Random " + fixture.Tree() + "/sub/red.png");
}

class TalVolumeUpdaterTest : public ::testing::Test
{
  protected:
    TalVolumeUpdaterTest()
    {
        // Only these three extensions are classed, so c.dat matches none of the lists while txt,
        // zip and png each get their own kind of description.
        lists.SetStored(TalExtensionLists::Image, "png");
        lists.SetStored(TalExtensionLists::Text, "txt");
        lists.SetStored(TalExtensionLists::Zip, "zip");
        MakeTree(fixture);
        // Frozen before any import, so the first import and every later one record the same access
        // times.
        FreezeAccessTimes(fixture.Tree());
    }

    // A new import of the tree into the catalog open on database.
    void ImportInto(TalSQLiteDatabase& database, const std::string& folder)
    {
        TalDescriptionPipeline pipeline(options, lists);
        // Every pipeline in this fixture is given the same empty helper list and zero, except
        // where a test sets describe jobs of its own.
        pipeline.SetHelpers({}, 0);
        TalVolumeScanner scanner(&database, nullptr, &pipeline);
        // The serial the system reports, as the window and the command line pass it.
        const std::uint32_t serial = TalVolumeInformation::ForPath(folder).Serial;
        // The volume is named "Vol", which the refusal message quotes. Anything but a new volume
        // stops the test.
        ASSERT_EQ(scanner.Import({folder, "Vol", "", serial}).outcome,
                  TalVolumeScanner::Outcome::Created);
    }

    // An empty from lets the updater use the folder recorded for the volume; the refusal test
    // shows the recorded path in its message.
    TalVolumeUpdater::Result Update(const std::string& from = "")
    {
        TalDescriptionPipeline pipeline(options, lists);
        pipeline.SetHelpers({}, 0);
        CountingDescriber counting(pipeline);
        // Each call gets a fresh pipeline and updater, so no description state carries over from
        // one update to the next.
        TalVolumeUpdater updater(&fixture.Catalog, &observer, &counting);
        // current points at the updater only while it runs, so that observer callbacks can call
        // RequestStop on it. It is reset afterwards because the updater is a local that is about
        // to go.
        current = &updater;
        // Volume id 1 is the only volume any test imports into the fixture's catalog.
        const TalVolumeUpdater::Result result = updater.Update({1, from});
        current = nullptr;
        // Copied out because counting is destroyed when this method returns.
        described = counting.Described;
        return result;
    }

    // What an import writes of volume 1, apart from its name, comment and
    // creation time; folder comments left out when asked.
    static std::string VolumeRows(const std::string& file, bool folderComments = true)
    {
        // Each query's rows are joined with newlines in a fixed order, so two catalogs compare
        // equal only if the schema, sequences, totals and every volume row match.
        std::string rows;
        for (const std::string& sql :
             {std::string("select type, name, tbl_name, sql from sqlite_master order by name"),
              std::string("select * from sqlite_sequence order by name"),
              std::string("select VolumesCount, FoldersCount, FilesCount, Size from Status"),
              std::string("select Id, Type, Serial, Version, Os, Path, FoldersCount, "
                          "FilesCount, Size, Compression from Volumes"),
              std::string("select Id, ParentId, Name, Path, CreationTime, LastAccessTime, "
                          "LastWriteTime, Attributes, FoldersCount, FilesCount, Size") +
                  (folderComments ? ", Comment" : "") + " from Folders1",
              std::string("select Id, ParentId, Name, Ext, CreationTime, LastAccessTime, "
                          "LastWriteTime, Attributes, Size, FileType, hex(Comment) from Files1"),
              std::string("select FileId, DataType, hex(Data) from FilesData1"),
              std::string("select * from Archives1")})
            for (const std::string& row : ReadRows(file, sql))
                rows += row + "\n";
        // Volumes is read without Name, Comment and creation time, because an update keeps the old
        // ones while the oracle writes new ones.
        return rows;
    }

    // The rows a new import of folder writes into a catalog of its own.
    std::string Oracle(const std::string& folder, bool folderComments = true)
    {
        // The counter gives each oracle a file of its own (oracle1.qnc, oracle2.qnc and so on), so
        // the nine cases of the change test never import into a used catalog.
        const std::string file = fixture.Dir.File("oracle" + std::to_string(++oracles) + ".qnc");
        // Creates an empty catalog named "Oracle" before the import writes volume 1 into it.
        TestCatalog(file, "Oracle").Commit();
        TalSQLiteDatabase database(TalSQLiteDatabase::LeaveThreadingAsIs,
                                   TalSQLiteDatabase::DefaultBusyTimeout);
        database.Open(file.c_str());
        ImportInto(database, folder);
        // Only the rows of volume 1 are returned, so the oracle catalog's own name never enters
        // the comparison.
        return VolumeRows(file, folderComments);
    }

    ImportFixture fixture;
    MessageRecorder messages;
    RecordingObserver observer;
    TalImportOptions options;
    TalExtensionLists lists;
    // Set only during Update.
    TalVolumeUpdater* current = nullptr;
    // The file names the last Update described, or empty if none.
    std::vector<std::string> described;
    // Counts oracle files made so far; it only grows.
    int oracles = 0;
};

TEST_F(TalVolumeUpdaterTest, UnchangedTreeLeavesTheCatalogAsItWasWithoutReadingAFile)
{
    ImportInto(fixture.Catalog, fixture.Tree());
    ASSERT_NE(fixture.Row("select count(*) from FilesData1"), "0"); // the picture's thumbnail
    ASSERT_NE(fixture.Row("select count(*) from Archives1"), "0");
    const std::string before = fixture.Dump();
    // Cleared so that only messages from the update itself are counted.
    messages.Messages.clear();

    const TalVolumeUpdater::Result result = Update();
    EXPECT_EQ(result.outcome, Outcome::Updated);
    // The whole catalog dump must be unchanged, not just the volume rows, and no file may have
    // been read for a description.
    EXPECT_EQ(fixture.Dump(), before);
    EXPECT_TRUE(described.empty());
    ASSERT_EQ(messages.Messages.size(), 1u) << messages.Messages[0].text;
    // Six unchanged is the six files MakeTree makes.
    EXPECT_EQ(messages.Messages[0].text,
              "Volume updated: 0 files added, 0 removed, 0 changed, 6 unchanged.");
}

TEST_F(TalVolumeUpdaterTest, EachChangeGivesTheRowsOfANewImport)
{
    // Expected counts after one change, and the file names that must be described again. A renamed
    // file counts as one added and one removed, leaving five unchanged; removing deep takes c.dat
    // and keep.txt, leaving four.
    struct Case
    {
        const char* what;
        std::function<void(ImportFixture&)> change;
        std::int32_t added, removed, changed, unchanged;
        std::vector<std::string> described;
    };
    const std::string tree = fixture.Tree();
    const Case cases[] = {
        {"added file",
         [](ImportFixture& f) { f.MakeFile("sub/new.txt", 5); },
         1,
         0,
         0,
         6,
         {"new.txt"}},
        {"removed file", [&](ImportFixture&) { fs::remove(tree + "/sub/b.txt"); }, 0, 1, 0, 5, {}},
        {"renamed file",
         [&](ImportFixture&) { fs::rename(tree + "/a.txt", tree + "/sub/deep/z.txt"); },
         1,
         1,
         0,
         5,
         {"z.txt"}},
        {"longer file",
         [](ImportFixture& f) { f.MakeFile("sub/deep/keep.txt", 41); },
         0,
         0,
         1,
         5,
         {"keep.txt"}},
        {"same size, other time",
         [&](ImportFixture&) { SetWriteTime(tree + "/a.txt", 1000000000); },
         0,
         0,
         1,
         5,
         {"a.txt"}},
        {"other archive",
         [&](ImportFixture&) { Shell("cd " + tree + "/sub && zip -q pack.zip red.png"); },
         0,
         0,
         1,
         5,
         {"pack.zip"}},
        {"added folder",
         [](ImportFixture& f)
         {
             f.MakeFile("sub/more/x.txt", 1);
             f.MakeFolder("sub/more/inner");
         },
         1,
         0,
         0,
         6,
         {"x.txt"}},
        {"removed folder",
         [&](ImportFixture&) { fs::remove_all(tree + "/sub/deep"); },
         0,
         2,
         0,
         4,
         {}},
        {"renamed folder",
         [&](ImportFixture&) { fs::rename(tree + "/sub/deep", tree + "/sub/deeper"); },
         2,
         2,
         0,
         4,
         {"c.dat", "keep.txt"}},
    };
    // Every case starts from a new catalog and a new tree, so the counts never include an earlier
    // case's change.
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        // The catalog is closed before its file is removed and made again.
        fixture.Catalog.Close();
        fs::remove(fixture.CatalogPath);
        TestCatalog(fixture.CatalogPath, "Test catalog").Commit();
        fixture.Catalog.Open(fixture.CatalogPath.c_str());
        // The tree is rebuilt from nothing, so leftovers of the last change, such as sub/more or a
        // renamed folder, are gone.
        fs::remove_all(tree);
        fs::create_directory(tree);
        MakeTree(fixture);
        FreezeAccessTimes(tree);
        ImportInto(fixture.Catalog, tree);
        test.change(fixture);
        // Frozen again, because the change made new entries and may have moved access times.
        FreezeAccessTimes(tree);

        const TalVolumeUpdater::Result result = Update();
        ASSERT_EQ(result.outcome, Outcome::Updated);
        // The oracle imports the same changed tree, so any row the update got wrong shows up as a
        // difference.
        EXPECT_EQ(VolumeRows(fixture.CatalogPath), Oracle(tree));
        EXPECT_EQ(
            std::vector<std::int32_t>(
                {result.Added, result.Removed, result.Changed, result.Unchanged}),
            std::vector<std::int32_t>({test.added, test.removed, test.changed, test.unchanged}));
        // Sorted on both sides because the test does not fix the order of description.
        std::vector<std::string> expected = test.described;
        std::sort(expected.begin(), expected.end());
        std::sort(described.begin(), described.end());
        EXPECT_EQ(described, expected);
    }
}

TEST_F(TalVolumeUpdaterTest, CommentsNameAndCreationTimeSurviveAMoveOfTheDrive)
{
    ImportInto(fixture.Catalog, fixture.Tree());
    // Puts a folder comment, a volume name and a volume comment in place, none of which an import
    // writes.
    RunSQL(fixture.CatalogPath, "update Folders1 set Comment = 'folder note' where Name = 'deep';"
                                "update Volumes set Name = 'Renamed', Comment = 'volume note';");
    const std::string kept = fixture.Row("select Name, Comment, CreationTime from Volumes");
    const std::string moved = fixture.Dir.File("mounted-elsewhere");
    fs::rename(fixture.Tree(), moved);
    // The old path holds something again, so the update must work from the given folder and not
    // from the recorded one.
    fixture.MakeFile("x", 1); // something else where the tree was
    FreezeAccessTimes(moved);

    const TalVolumeUpdater::Result result = Update(moved);
    ASSERT_EQ(result.outcome, Outcome::Updated);
    // Moving the drive changes paths only, so all six files count as unchanged and none is read.
    EXPECT_EQ(result.Unchanged, 6);
    EXPECT_TRUE(described.empty());
    EXPECT_EQ(fixture.Row("select Name, Comment, CreationTime from Volumes"), kept);
    // The comment stays on deep, whose path now starts with the new folder.
    EXPECT_EQ(fixture.Rows("select Name, Path, Comment from Folders1 where Comment is not null"),
              std::vector<std::string>({"deep|" + moved + "/sub/|folder note"}));
    // Folder comments are left out of the comparison because the oracle never has any.
    EXPECT_EQ(VolumeRows(fixture.CatalogPath, false), Oracle(moved, false));
}

TEST_F(TalVolumeUpdaterTest, PictureChangedBehindItsSizeAndTimeKeepsItsOldDescription)
{
    ImportInto(fixture.Catalog, fixture.Tree());
    const std::string picture = fixture.Tree() + "/sub/red.png";
    const std::string query = "select FileType, hex(Comment) from Files1 where Name = 'red'";
    const std::string before = fixture.Row(query);
    struct stat status
    {
    };
    // The picture's size and write time are kept so they can be put back after it is replaced.
    ASSERT_EQ(stat(picture.c_str(), &status), 0);
    // A smaller picture of another size, padded to the old length, the old time put back.
    Shell("convert -size 8x6 xc:blue " + picture);
    // Padding to the old length makes the size match.
    fs::resize_file(picture, static_cast<std::uintmax_t>(status.st_size));
    // st_mtim puts back the write time with its nanoseconds; access time is left as it is.
    const timespec times[2] = {{0, UTIME_OMIT}, status.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, picture.c_str(), times, 0), 0);
    FreezeAccessTimes(fixture.Tree());

    ASSERT_EQ(Update().outcome, Outcome::Updated);
    // Size and write time match, so the updater treats the picture as unchanged and keeps its
    // stored type and comment.
    EXPECT_EQ(fixture.Row(query), before);
    // A new import reads the picture that is there now.
    const std::string oracle = fixture.Dir.File("oracle.qnc");
    TestCatalog(oracle, "Oracle").Commit();
    TalSQLiteDatabase database(TalSQLiteDatabase::LeaveThreadingAsIs,
                               TalSQLiteDatabase::DefaultBusyTimeout);
    database.Open(oracle.c_str());
    ImportInto(database, fixture.Tree());
    EXPECT_NE(ReadRow(oracle, query), before);
}

TEST_F(TalVolumeUpdaterTest, VolumeWhoseFolderIsGoneIsRefusedAndNothingWritten)
{
    ImportInto(fixture.Catalog, fixture.Tree());
    // Closed before reading so that the bytes on disk are complete.
    fixture.Catalog.Close();
    const std::string bytes = ReadBytes(fixture.CatalogPath);
    fixture.Catalog.Open(fixture.CatalogPath.c_str());
    fs::rename(fixture.Tree(), fixture.Dir.File("unplugged"));
    messages.Messages.clear();

    // Both the recorded folder, now moved away, and a folder that does not exist must be refused.
    for (const std::string& from : {std::string(), fixture.Dir.File("nowhere")})
        EXPECT_EQ(Update(from).outcome, Outcome::Refused);
    ASSERT_EQ(messages.Messages.size(), 2u);
    EXPECT_EQ(messages.Messages[0].text,
              "The folder of volume \"Vol\" is not there: " + fixture.Tree() +
                  "\nConnect its drive, or update it from the folder where the drive is "
                  "mounted now.");
    // The second message names the folder that was given, not the recorded one.
    EXPECT_NE(messages.Messages[1].text.find(fixture.Dir.File("nowhere")), std::string::npos);
    fixture.Catalog.Close();
    // Not one byte of the catalog may change after a refusal.
    EXPECT_EQ(ReadBytes(fixture.CatalogPath), bytes);
}

TEST_F(TalVolumeUpdaterTest, StopDuringTheCountOrTheWritesLeavesTheFileAsItWas)
{
    // 250 extra files give the update enough steps for the writing stop point (Position above 200)
    // to fall partway through.
    for (int i = 0; i < 250; ++i)
        fixture.MakeFile("many/f" + std::to_string(i) + ".txt", 3);
    FreezeAccessTimes(fixture.Tree());
    ImportInto(fixture.Catalog, fixture.Tree());
    // One file added and one removed, so a finished update would have to write.
    fixture.MakeFile("many/new.txt", 7);
    fs::remove(fixture.Tree() + "/a.txt");
    FreezeAccessTimes(fixture.Tree());
    // The bytes are taken with the catalog closed, and each stop point reopens it.
    fixture.Catalog.Close();
    const std::string bytes = ReadBytes(fixture.CatalogPath);

    struct StopPoint
    {
        const char* when;
        std::function<bool(const RecordingObserver&)> now;
    };
    // The first stop fires at the first event, while Position is still 0; the second fires once
    // Position passes 200.
    const StopPoint points[] = {
        {"counting", [](const RecordingObserver& o) { return o.Position == 0; }},
        {"writing", [](const RecordingObserver& o) { return o.Position > 200; }},
    };
    for (const StopPoint& point : points)
    {
        SCOPED_TRACE(point.when);
        fixture.Catalog.Open(fixture.CatalogPath.c_str());
        // A fresh observer per stop point, so a Position left over from the last run cannot
        // trigger the stop.
        observer = RecordingObserver();
        bool stopped = false;
        // stopped makes sure the stop is asked for only once, even though events keep coming until
        // the updater ends.
        observer.OnEvents = [&]
        {
            if (!stopped && point.now(observer))
            {
                stopped = true;
                current->RequestStop();
            }
        };
        messages.Messages.clear();
        EXPECT_EQ(Update().outcome, Outcome::NotUpdated);
        EXPECT_TRUE(stopped);
        ASSERT_FALSE(messages.Messages.empty());
        EXPECT_EQ(messages.Messages.back().text, "Volume not updated!");
        fixture.Catalog.Close();
        // After either stop the file must match the bytes read before, so nothing written partway
        // may reach the disk.
        EXPECT_EQ(ReadBytes(fixture.CatalogPath), bytes);
    }
}
TEST_F(TalVolumeUpdaterTest, SameNamesInOtherFoldersAreToldApart)
{
    // One name in five places, names that sort around it, and folders that
    // share a beginning: only the one file changed is described again.
    for (const char* path : {"n.txt", "x/n.txt", "x/y/n.txt", "xy/n.txt", "x/n.txt.txt", "x/m.txt",
                             "x/o.txt", "y/n.txt"})
        fixture.MakeFile(path, 4);
    // Fourteen files in all: these eight and the six from MakeTree.
    FreezeAccessTimes(fixture.Tree());
    ImportInto(fixture.Catalog, fixture.Tree());
    fixture.MakeFile("x/y/n.txt", 5);
    // One enlarged file, one removed file and one new file. With fourteen files this gives 1
    // added, 1 removed, 1 changed and 14 - 2 = 12 unchanged.
    fs::remove(fixture.Tree() + "/xy/n.txt");
    fixture.MakeFile("xy/m.txt", 4);
    FreezeAccessTimes(fixture.Tree());
    // The update enlarges the connection's page cache and drops its old
    // tables without secure delete for its time only.
    const auto pragma = [&](const char* name)
    {
        TalSQLiteQuery query(&fixture.Catalog);
        query.AddSQL(std::string("pragma ") + name);
        query.Open();
        return query.GetFieldAsInteger64(0);
    };
    const std::int64_t cache = pragma("cache_size");
    const std::int64_t secureDelete = pragma("secure_delete");

    const TalVolumeUpdater::Result result = Update();
    // Both settings must be back to their earlier values after the update.
    EXPECT_EQ(pragma("cache_size"), cache);
    EXPECT_EQ(pragma("secure_delete"), secureDelete);
    ASSERT_EQ(result.outcome, Outcome::Updated);
    EXPECT_EQ(
        std::vector<std::int32_t>({result.Added, result.Removed, result.Changed, result.Unchanged}),
        std::vector<std::int32_t>({1, 1, 1, 12}));
    std::sort(described.begin(), described.end());
    EXPECT_EQ(described, std::vector<std::string>({"m.txt", "n.txt"}));
    EXPECT_EQ(VolumeRows(fixture.CatalogPath), Oracle(fixture.Tree()));
}

TEST_F(TalVolumeUpdaterTest, HelpersStartOnlyWhenAPictureIsDescribedAgain)
{
    ImportInto(fixture.Catalog, fixture.Tree());
    // A queue with two helpers; its start count shows how many helpers were actually started.
    TalDescribeQueue helpers({}, 2);
    const auto update = [&]
    {
        TalDescriptionPipeline pipeline(options, lists);
        pipeline.SetDescribeJobs(&helpers);
        // Unlike Update, this pipeline gets the describe queue and no counting wrapper.
        TalVolumeUpdater updater(&fixture.Catalog, &observer, &pipeline);
        return updater.Update({1, ""});
    };

    fixture.MakeFile("sub/more.txt", 3);
    FreezeAccessTimes(fixture.Tree());
    ASSERT_EQ(update().outcome, Outcome::Updated);
    // Only a text file was added, so no helper may start.
    EXPECT_EQ(helpers.GetStartCount(), 0);

    // The picture is replaced by one of another size, so the update must describe it again.
    Shell("convert -size 20x10 xc:green " + fixture.Tree() + "/sub/red.png");
    FreezeAccessTimes(fixture.Tree());
    const TalVolumeUpdater::Result result = update();
    ASSERT_EQ(result.outcome, Outcome::Updated);
    EXPECT_EQ(result.Changed, 1);
    // One picture, one helper of the two.
    EXPECT_EQ(helpers.GetStartCount(), 1);
    // After the picture is described again, FilesData1 holds exactly one row.
    EXPECT_EQ(fixture.Row("select count(*) from FilesData1"), "1");
}
} // namespace
