/*
 * Drives TalVolumeScanner::Import over trees built by ImportFixture and checks what it leaves in
 * the catalog: the Volumes row, the per-volume FoldersN and FilesN rows with their totals, the
 * Status totals and the schema. A RecordingObserver gathers progress counts and status lines,
 * RecordingDescriber or FirstFileProbe receives each file as the walk writes it, and a
 * MessageRecorder gathers the messages shown. The fixture keeps a pointer to the scanner that is
 * running, so observer callbacks can call RequestStop in the middle of an import. The tests on
 * stops, failing inserts, full disks, crashes and missing file handles all require that the
 * catalog dumps exactly as it did before.
 */
#include "import/TalVolumeScanner.h"

#include "catalog/TalCatalogSchema.h"
#include "core/DateTimeValue.h"
#include "import/TalFileDescriber.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteQuery.h"
#include "tests/import/ImportFixture.h"
#include "tests/import/RecordingObserver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RootBypassOff.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCatalog.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using Outcome = TalVolumeScanner::Outcome;

// Implements the description hook so the tests can watch it: it records each DescribeFile call,
// counts BeginImport and EndImport, and can be told to throw on begin or to refuse one chosen
// call.
class RecordingDescriber : public TalFileDescriber
{
  public:
    struct Call
    {
        std::string path;
        std::string key;
        std::int32_t id;
    };
    void BeginImport(const Context& context) override
    {
        // Begun is counted and the context copied before the throw, so a test can see that the
        // call happened even when it fails.
        ++Begun;
        Seen = context;
        if (FailToBegin)
            throw TalException("[RecordingDescriber::BeginImport] no describers");
    }
    bool DescribeFile(const std::string& path, const std::string& key, std::int32_t id) override
    {
        Calls.push_back({path, key, id});
        // Returns false only when the call just recorded is number FailAtCall: with FailAtCall 2
        // the first call returns true and the second false. With 0, size is never 0 after the
        // push, so it never refuses.
        return Calls.size() != FailAtCall;
    }
    void EndImport() override { ++Ended; }

    int Begun = 0;
    int Ended = 0;
    bool FailToBegin = false;
    std::size_t FailAtCall = 0; // 1-based; 0 never
    Context Seen;
    std::vector<Call> Calls;
};

// Flattens the recorded messages into "TITLE: text" lines, e.g. "INFO: Volume created!", for
// comparison with whole vectors.
std::vector<std::string> Texts(const MessageRecorder& recorder)
{
    std::vector<std::string> texts;
    for (const auto& message : recorder.Messages)
        texts.push_back(message.title + ": " + message.text);
    return texts;
}

std::string Decimal(double value)
{
    char buffer[64];
    // %.17g prints enough digits to give back the same double, so an SQL test "LastWriteTime =
    // <value>" compares for exact equality.
    std::snprintf(buffer, sizeof(buffer), "%.17g", value);
    return buffer;
}

void SetWriteTime(const std::string& path, time_t seconds)
{
    // Sets the access time and the write time to the same second; AT_SYMLINK_NOFOLLOW changes a
    // link's own times, not its target's.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

class TalVolumeScannerTest : public ::testing::Test
{
  protected:
    // An empty folder means the fixture's tree; current points at the scanner only while Import
    // runs, so OnEvents callbacks can stop it.
    TalVolumeScanner::Result Import(const std::string& name, const std::string& folder = "",
                                    const std::string& comment = "", std::uint32_t serial = 0)
    {
        TalVolumeScanner scanner(&fixture.Catalog, &observer, &describer);
        current = &scanner;
        const auto result =
            scanner.Import({folder.empty() ? fixture.Tree() : folder, name, comment, serial});
        current = nullptr;
        return result;
    }

    ImportFixture fixture;
    RecordingObserver observer;
    RecordingDescriber describer;
    MessageRecorder messages;
    TalVolumeScanner* current = nullptr;
};
} // namespace

TEST_F(TalVolumeScannerTest, WorkedExampleGivesEveryRowAndTotal)
{
    fixture.MakeFile("a.txt", 10);
    const std::string y = fixture.MakeFile("x/y.jpg", 2000);
    SetWriteTime(y, 1256389509);
    SetWriteTime(fixture.Tree() + "/x", 1256389000);

    // Spaces around the name and the trailing spaces and CRLF of the comment must be trimmed away:
    // the row holds "Disk D" and "first disk".
    const auto result = Import("  Disk D  ", "", "  first disk \r\n");
    ASSERT_EQ(result.outcome, Outcome::Created);
    EXPECT_EQ(Texts(messages), (std::vector<std::string>{"INFO: Volume created!"}));
    EXPECT_EQ(result.VolumeId, 1);

    const std::string tree = fixture.Tree() + "/";
    // Size 2010 is 10 + 2000, counted over one folder (x) and two files; Path is the tree with a
    // trailing separator.
    EXPECT_EQ(fixture.Row("select Id, Name, Path, FoldersCount, FilesCount, Size, Version, Os, "
                          "Compression, Comment from Volumes"),
              "1|Disk D|" + tree + "|1|2|2010|1|2|1|first disk");
    // ParentId 0 marks a folder directly in the tree; x holds no folders, one file and 2000 bytes.
    EXPECT_EQ(fixture.Row("select Id, ParentId, Name, Path, FoldersCount, FilesCount, Size, "
                          "Attributes, Comment from Folders1"),
              "1|0|x|" + tree + "|0|1|2000|10000|<null>");
    EXPECT_EQ(fixture.Row("select LastWriteTime = " +
                          Decimal(FileTimeToLocalDateTime(1256389000, 0)) + " from Folders1"),
              "1");
    EXPECT_EQ(
        fixture.Rows("select ParentId, Name, Ext, Size, Attributes, FileType, Comment "
                     "from Files1 order by Name"),
        (std::vector<std::string>{"0|a|txt|10|10000|0|<null>", "1|y|jpg|2000|10000|0|<null>"}));
    const std::string written = Decimal(FileTimeToLocalDateTime(1256389509, 0));
    // SetWriteTime set both times, so the stored write and access times must both equal the
    // converted value.
    EXPECT_EQ(fixture.Row("select LastWriteTime = " + written + ", LastAccessTime = " + written +
                          " from Files1 where Name = 'y'"),
              "1|1");
    EXPECT_EQ(fixture.Rows("select Id from Files1 order by Id"),
              (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(fixture.Row("select count(*) from FilesData1"), "0");
    EXPECT_EQ(fixture.Row("select count(*) from Archives1"), "0");
    EXPECT_EQ(fixture.Row("select VolumesCount, FoldersCount, FilesCount, Size from Status"),
              "1|1|2|2010");

    // Every file went to the description hook with its path, key and row.
    const std::string yId = fixture.Row("select Id from Files1 where Name = 'y'");
    ASSERT_EQ(describer.Calls.size(), 2u);
    std::map<std::string, RecordingDescriber::Call> calls;
    for (const auto& call : describer.Calls)
        calls[call.path] = call;
    // The key is the extension between commas.
    EXPECT_EQ(calls[tree + "x/y.jpg"].key, ",jpg,");
    EXPECT_EQ(std::to_string(calls[tree + "x/y.jpg"].id), yId);
    EXPECT_EQ(calls[tree + "a.txt"].key, ",txt,");
    EXPECT_EQ(describer.Begun, 1);
    EXPECT_EQ(describer.Ended, 1);
    EXPECT_EQ(describer.Seen.VolumeId, 1);
    EXPECT_NE(describer.Seen.FileDataInsert, nullptr);
    EXPECT_NE(describer.Seen.ArchiveInsert, nullptr);

    // Progress: the tree, the folder x and two files; each step once.
    EXPECT_EQ(observer.Maximum, 4);
    EXPECT_EQ(observer.Steps, 3);
    EXPECT_EQ(observer.Started, 1);
    EXPECT_EQ(observer.Finished, 1);
    // The import's transaction must be closed when Import returns.
    EXPECT_FALSE(fixture.Catalog.GetInTransaction());
}

TEST_F(TalVolumeScannerTest, FolderTotalsAddUpAtEveryLevel)
{
    fixture.MakeFile("A/one", 1);
    fixture.MakeFile("A/two", 2);
    fixture.MakeFile("A/B/five", 5);
    fixture.MakeFolder("A/B/Empty");

    ASSERT_EQ(Import("Totals").outcome, Outcome::Created);
    const std::string tree = fixture.Tree() + "/";
    // A's totals include everything below it: folders B and Empty, files one, two and five, and 1
    // + 2 + 5 = 8 bytes. B's Path is its parent's full path, tree + "A/".
    EXPECT_EQ(fixture.Rows("select Id, ParentId, Name, Path, FoldersCount, FilesCount, Size "
                           "from Folders1 order by Id"),
              (std::vector<std::string>{"1|0|A|" + tree + "|2|3|8", "2|1|B|" + tree + "A/|1|1|5",
                                        "3|2|Empty|" + tree + "A/B/|0|0|0"}));
    EXPECT_EQ(fixture.Row("select FoldersCount, FilesCount, Size from Volumes"), "3|3|8");
    EXPECT_EQ(fixture.Rows("select f.Name, d.Name from Files1 f join Folders1 d on "
                           "d.Id = f.ParentId order by f.Name"),
              (std::vector<std::string>{"five|B", "one|A", "two|A"}));
}

TEST_F(TalVolumeScannerTest, EmptyVolumeIsCommittedWithZeroCounters)
{
    const auto result = Import("Nothing");
    ASSERT_EQ(result.outcome, Outcome::Created);
    EXPECT_EQ(fixture.Row("select FoldersCount, FilesCount, Size from Volumes"), "0|0|0");
    EXPECT_EQ(fixture.Row("select VolumesCount, FoldersCount, FilesCount, Size from Status"),
              "1|0|0|0");
    EXPECT_EQ(fixture.Row("select count(*) from Files1"), "0");
    // Only the tree itself is counted.
    EXPECT_EQ(observer.Maximum, 1);
}

TEST_F(TalVolumeScannerTest, VolumeRowKeepsNameCommentSerialAndPath)
{
    struct Case
    {
        std::string name;
        std::string comment;
        std::uint32_t serial;
        std::string folderSuffix;
        std::string expected;
    };
    const std::string tree = fixture.Tree() + "/";
    // The second case checks three things: the folder given with a trailing "/" still gives a
    // single separator; only the outer whitespace of the comment goes; and serial 2147483653 is
    // stored as a signed 32-bit value, 2147483653 - 4294967296 = -2147483643. An empty comment is
    // stored as null.
    const Case cases[] = {
        {"Bob's disk", "", 0, "", "Bob's disk|<null>|0|" + tree},
        {"Serial", "  a\r\nb  ", 2147483653u, "/", "Serial|a\r\nb|-2147483643|" + tree},
    };
    int id = 0;
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.name);
        ASSERT_EQ(Import(item.name, fixture.Tree() + item.folderSuffix, item.comment, item.serial)
                      .outcome,
                  Outcome::Created);
        ++id;
        EXPECT_EQ(fixture.Row("select Name, Comment, Serial, Path from Volumes where Id = " +
                              std::to_string(id)),
                  item.expected);
    }
    EXPECT_EQ(fixture.Row("select VolumesCount from Status"), "2");
}

TEST_F(TalVolumeScannerTest, NameInUseInAnyCaseIsRefusedBeforeAnythingIsWritten)
{
    fixture.MakeFile("f", 3);
    ASSERT_EQ(Import("Bob's Photos").outcome, Outcome::Created);
    const std::string before = fixture.Dump();
    messages.Messages.clear();

    // Names differing only in case or in the spaces around them count as the same name.
    for (const char* name : {"BOB'S PHOTOS", "bob's photos", " Bob's Photos "})
    {
        SCOPED_TRACE(name);
        const int started = observer.Started;
        EXPECT_EQ(Import(name).outcome, Outcome::NameExists);
        // The observer's Started count stays unchanged and no transaction is open: the name is
        // refused before the walk starts or anything is written.
        EXPECT_EQ(observer.Started, started);
        EXPECT_FALSE(fixture.Catalog.GetInTransaction());
    }
    EXPECT_EQ(fixture.Dump(), before);
    EXPECT_EQ(Texts(messages), std::vector<std::string>(3, "ERROR: Volume name already exists!"));

    messages.Messages.clear();
    // A name of only whitespace trims to nothing and is refused with its own outcome and message.
    EXPECT_EQ(Import(" \t ").outcome, Outcome::NoName);
    EXPECT_EQ(Texts(messages), (std::vector<std::string>{"ERROR: No volume name!"}));
    EXPECT_EQ(fixture.Dump(), before);
}

TEST_F(TalVolumeScannerTest, StopDuringTheCountLeavesNoTrace)
{
    for (int i = 0; i < 250; ++i)
        fixture.MakeFile("many/f" + std::to_string(i), 1);
    ASSERT_EQ(Import("Kept").outcome, Outcome::Created);
    const std::string before = fixture.Dump();
    messages.Messages.clear();
    describer.Calls.clear();

    // A fresh observer resets the counters, so Maximum, Started and Finished below count this
    // import alone.
    observer = RecordingObserver();
    // Requests the stop at the very first event, which comes while the tree is still being
    // counted.
    observer.OnEvents = [this] { current->RequestStop(); };
    EXPECT_EQ(Import("Stopped").outcome, Outcome::NotCreated);
    EXPECT_EQ(fixture.Dump(), before);
    EXPECT_EQ(Texts(messages), (std::vector<std::string>{"INFO: Volume not created!"}));
    // The count ended at once; the walk started and stopped after its first entry.
    EXPECT_LT(observer.Maximum, 100);
    EXPECT_EQ(observer.Started, 1);
    EXPECT_EQ(observer.Finished, 1);
    // At most the one file already in hand reaches the describer.
    EXPECT_LE(describer.Calls.size(), 1u);
    EXPECT_FALSE(fixture.Catalog.GetInTransaction());

    // The next import gets the id the stopped one had taken.
    observer.OnEvents = nullptr;
    ASSERT_EQ(Import("After").outcome, Outcome::Created);
    // The stopped import rolled back its volume row, so id 2 is free again.
    EXPECT_EQ(fixture.Row("select Id from Volumes where Name = 'After'"), "2");
}

TEST_F(TalVolumeScannerTest, StopDuringTheWalkLeavesNoTrace)
{
    for (int i = 0; i < 30; ++i)
        fixture.MakeFile("d" + std::to_string(i % 3) + "/f" + std::to_string(i), 10);
    const std::string before = fixture.Dump();

    observer.OnEvents = [this]
    {
        // Stops once 12 steps are done; fewer than 15 steps in the end shows the stop takes effect
        // within a few entries.
        if (observer.Steps >= 12)
            current->RequestStop();
    };
    EXPECT_EQ(Import("Stopped").outcome, Outcome::NotCreated);
    // 34 is the tree, d0 to d2 and the 30 files.
    EXPECT_EQ(observer.Maximum, 34); // the count ran to its end
    EXPECT_LT(observer.Steps, 15);
    EXPECT_EQ(fixture.Dump(), before);
    EXPECT_EQ(Texts(messages), (std::vector<std::string>{"INFO: Volume not created!"}));
    // EndImport is still called when the walk is stopped.
    EXPECT_EQ(describer.Ended, 1);
}

TEST_F(TalVolumeScannerTest, FailingInsertDuringTheWalkRollsEverythingBack)
{
    for (int i = 0; i < 400; ++i)
        fixture.MakeFile("deep/er/file-with-a-rather-long-name-" + std::to_string(i), 1);
    ASSERT_EQ(Import("Kept").outcome, Outcome::Created);
    const std::string before = fixture.Dump();
    messages.Messages.clear();

    // Room for the new tables but not for 400 more rows.
    TalSQLiteQuery pragma(&fixture.Catalog);
    // SQLite refuses to grow the file past max_page_count, so 25 pages more than the catalog has
    // now is too few for 400 long-named rows and an insert fails with SQLite's "full" error.
    pragma.AddSQL("PRAGMA max_page_count = " +
                  fixture.Row("select page_count + 25 from pragma_page_count"));
    pragma.Open();
    pragma.Close();

    EXPECT_EQ(Import("Full").outcome, Outcome::NotCreated);
    // The SQLite error is shown first, then the usual "Volume not created!" notice.
    ASSERT_EQ(messages.Messages.size(), 2u);
    EXPECT_EQ(messages.Messages[0].title, "ERROR");
    EXPECT_NE(messages.Messages[0].text.find("full"), std::string::npos)
        << messages.Messages[0].text;
    EXPECT_EQ(messages.Messages[1].text, "Volume not created!");
    EXPECT_EQ(fixture.Dump(), before);
    EXPECT_FALSE(fixture.Catalog.GetInTransaction());
    // No rollback journal may stay beside the catalog once the rollback is done.
    EXPECT_FALSE(std::filesystem::exists(fixture.CatalogPath + "-journal"));
}

// A real file system that fills up: the rollback completes while the catalog
// stays open, so no journal is left beside it (needs root to mount a small tmpfs).
TEST(TalVolumeScannerFullDisk, FullFileSystemLeavesTheCatalogAsItWasAndNoJournal)
{
    TempDir dir;
    const std::string small = dir.File("small");
    std::filesystem::create_directory(small);
    // Mounting a tmpfs needs root; where the mount fails the test is skipped, not failed.
    if (std::system(("mount -t tmpfs -o size=256k tmpfs '" + small + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    {
        const std::string catalog = small + "/c.qnc";
        TestCatalog(catalog, "Small").Commit();
        TalSQLiteDatabase database(TalSQLiteDatabase::LeaveThreadingAsIs, 1000);
        database.Open(catalog.c_str());
        const std::string before = ReadRows(catalog, "select * from sqlite_master").front();
        ImportFixture tree;
        for (int i = 0; i < 3000; ++i)
            tree.MakeFile("d" + std::to_string(i % 30) + "/a-long-file-name-" + std::to_string(i),
                          1);
        MessageRecorder messages;
        RecordingObserver observer;
        TalVolumeScanner scanner(&database, &observer, nullptr);
        EXPECT_EQ(scanner.Import({tree.Tree(), "Full", "", 0}).outcome, Outcome::NotCreated);
        EXPECT_FALSE(database.GetInTransaction());
        EXPECT_FALSE(std::filesystem::exists(catalog + "-journal"));
        EXPECT_EQ(CountRows(catalog, "Volumes"), 0);
        // The first schema row read straight from the file must be the same as before the import.
        EXPECT_EQ(ReadRows(catalog, "select * from sqlite_master").front(), before);
    }
    std::system(("umount '" + small + "'").c_str());
}

TEST_F(TalVolumeScannerTest, FailureBeforeTheWalkRollsBackAndShowsTheMessage)
{
    fixture.MakeFile("f", 1);
    const std::string before = fixture.Dump();
    describer.FailToBegin = true;
    // An exception from BeginImport gives Failed, and its text is shown as the error message.
    EXPECT_EQ(Import("NoDescribers").outcome, Outcome::Failed);
    EXPECT_EQ(Texts(messages),
              (std::vector<std::string>{"ERROR: [RecordingDescriber::BeginImport] no describers"}));
    // The failure comes before the walk, so progress never starts, yet EndImport is still called.
    EXPECT_EQ(observer.Started, 0);
    EXPECT_EQ(describer.Ended, 1);
    EXPECT_EQ(fixture.Dump(), before);
    EXPECT_FALSE(fixture.Catalog.GetInTransaction());
}

TEST_F(TalVolumeScannerTest, DescriberRefusalStopsTheWalk)
{
    for (int i = 0; i < 5; ++i)
        fixture.MakeFile("f" + std::to_string(i), 1);
    const std::string before = fixture.Dump();
    describer.FailAtCall = 2;
    // The second call returns false; the walk stops there, so there are exactly two calls and no
    // volume is kept.
    EXPECT_EQ(Import("Refused").outcome, Outcome::NotCreated);
    EXPECT_EQ(describer.Calls.size(), 2u);
    EXPECT_EQ(fixture.Dump(), before);
}

TEST_F(TalVolumeScannerTest, HiddenLinkedOddAndUnreadableEntriesAreRecorded)
{
    fixture.MakeFile(".hidden", 4);
    fixture.MakeFile(".config/settings", 6);
    fixture.MakeFile("closed/secret", 100);
    fixture.MakeFile("open/visible", 7);
    fixture.MakeFile("caf\xE9.txt", 2);
    // A link back to the tree itself would loop for ever if it were followed.
    std::filesystem::create_directory_symlink(fixture.Tree(), fixture.Tree() + "/open/loop");
    chmod((fixture.Tree() + "/closed").c_str(), 0500);
    chmod((fixture.Tree() + "/closed").c_str(), 0);
    // Kept in scope for the rest of the test, so the mode-0 folder really can't be listed during
    // the import.
    RootBypassOff noBypass;

    ASSERT_EQ(Import("Odd").outcome, Outcome::Created);
    // closed is recorded with zero totals since it can't be listed. open's size is 7 for visible
    // plus the link's size, which is the length of its target path, here the tree's path.
    EXPECT_EQ(fixture.Rows("select Name, FoldersCount, FilesCount, Size, Attributes "
                           "from Folders1 order by Name"),
              (std::vector<std::string>{".config|0|1|6|10010", "closed|0|0|0|10001",
                                        "open|0|2|" + std::to_string(7 + fixture.Tree().size()) +
                                            "|10000"}));
    EXPECT_EQ(
        fixture.Rows("select Name, Ext, Attributes from Files1 order by Name"),
        (std::vector<std::string>{".hidden|<null>|10010", "caf\xE9|txt|10000", "loop|<null>|10100",
                                  "settings|<null>|10000", "visible|<null>|10000"}));
    // The name's bytes are stored as they are, not converted to another encoding.
    EXPECT_EQ(fixture.Row("select hex(Name) from Files1 where Ext = 'txt'"), "636166E9");
    // Three folders (.config, closed, open) and five files; secret, inside the unlistable folder,
    // is not among them.
    EXPECT_EQ(fixture.Row("select FoldersCount, FilesCount from Volumes"), "3|5");
}

TEST_F(TalVolumeScannerTest, StatusLinesShowTheCountAndTheCompactedPath)
{
    for (int i = 0; i < 100; ++i)
        fixture.MakeFile("a-folder-with-a-long-name/another-long-folder-name/file" +
                             std::to_string(i) + ".data",
                         1);
    ASSERT_EQ(Import("Status").outcome, Outcome::Created);
    ASSERT_FALSE(observer.Statuses.empty());
    // The count includes the tree itself: the two nested folders plus the tree make 3.
    EXPECT_NE(std::find(observer.Statuses.begin(), observer.Statuses.end(),
                        "Found 3 folders and 100 files..."),
              observer.Statuses.end());
    const std::string& last = observer.Statuses.back();
    // The last status line is at most 49 characters, with "..." in place of part of the path and
    // the file's ending kept.
    EXPECT_LE(last.size(), 49u);
    EXPECT_NE(last.find("..."), std::string::npos);
    EXPECT_EQ(last.substr(last.size() - 5), ".data");
}

// The folders' and files' indexes are built after the rows: the catalog must
// end with the same schema as one whose volume tables were made in one go.
TEST_F(TalVolumeScannerTest, ImportedVolumeHasTheSchemaOfANewVolume)
{
    fixture.MakeFile("a/b.txt", 3);
    fixture.MakeFile("c", 1);
    ASSERT_EQ(Import("Indexed").outcome, Outcome::Created);

    TempDir scratch;
    // An empty catalog file that gets volume 1's tables made directly, to compare against.
    const std::string madePath = MakeSQLiteFile(scratch, "made.qnc", "");
    TalSQLiteDatabase made(TalSQLiteDatabase::LeaveThreadingAsIs,
                           TalSQLiteDatabase::DefaultBusyTimeout);
    made.Open(madePath.c_str());
    TalCatalogSchema::CreateVolumeTables(&made, 1);
    // The name index's table and triggers are ours, beside the volume's own schema.
    const std::string schema = "select type || ' ' || name || ' ' || sql from sqlite_master "
                               "where tbl_name glob '*[A-Za-z]1' and name not glob 'NameGrams*' "
                               "order by name";
    const auto rows = [&schema](TalSQLiteDatabase* database)
    {
        std::vector<std::string> texts;
        TalSQLiteQuery query(database);
        query.AddSQL(schema);
        query.Open();
        for (; !query.Eof(); query.Next())
            texts.push_back(query.GetFieldAsString(std::int32_t{0}));
        return texts;
    };
    const std::vector<std::string> expected = rows(&made);
    EXPECT_EQ(expected.size(), 16u); // four tables, twelve indexes
    EXPECT_EQ(fixture.Rows(schema), expected);
    EXPECT_EQ(fixture.Row("select count(*) from sqlite_master where name glob 'NameGrams1*'"),
              "10"); // the table and a trigger per change of the three tables' rows
    EXPECT_EQ(fixture.Row("pragma integrity_check"), "ok");
    // The query goes through the Files1_n index, and 'B' finds the stored "b", so comparisons
    // through that index ignore case.
    EXPECT_EQ(fixture.Row("select Name from Files1 indexed by Files1_n where Name = 'B'"), "b");
}

// Building the indexes of a large volume takes long enough for Stop to
// interrupt it: the volume is not created and no error is shown.
TEST_F(TalVolumeScannerTest, StopWhileIndexingLeavesNoTrace)
{
    // 100000 files in 100 folders, enough that building the indexes takes long enough to be
    // stopped.
    for (int i = 0; i < 100000; ++i)
        fixture.MakeFile("d" + std::to_string(i % 100) + "/f" + std::to_string(i), 0);
    const std::string before = fixture.Dump();

    observer.OnEvents = [this]
    {
        // Requests the stop at the first event after an "Indexing " status line appears, that is,
        // once every row is written.
        if (!observer.Statuses.empty() && observer.Statuses.back().rfind("Indexing ", 0) == 0)
            current->RequestStop();
    };
    EXPECT_EQ(Import("Stopped").outcome, Outcome::NotCreated);
    // 100100 is the 100 folders plus the 100000 files.
    EXPECT_EQ(observer.Steps, 100100); // every row was written before the stop
    EXPECT_NE(std::find(observer.Statuses.begin(), observer.Statuses.end(),
                        "Indexing 100 folders and 100000 files..."),
              observer.Statuses.end());
    EXPECT_EQ(fixture.Dump(), before);
    EXPECT_EQ(Texts(messages), (std::vector<std::string>{"INFO: Volume not created!"}));
}

TEST_F(TalVolumeScannerTest, SecondImportAddsToTheCatalogTotals)
{
    fixture.MakeFile("a", 3);
    ASSERT_EQ(Import("One").outcome, Outcome::Created);
    fixture.MakeFile("b/c", 4);
    ASSERT_EQ(Import("Two").outcome, Outcome::Created);
    // Volume One has file a (3 bytes); volume Two has a (3) and b/c (4), plus folder b. Totals: 2
    // volumes, 1 folder, 3 files, 3 + 3 + 4 = 10 bytes.
    EXPECT_EQ(fixture.Row("select VolumesCount, FoldersCount, FilesCount, Size from Status"),
              "2|1|3|10");
    // The second volume's rows go to tables with suffix 2.
    EXPECT_EQ(fixture.Row("select count(*) from Files2"), "2");
}

TEST_F(TalVolumeScannerTest, CrashDuringTheWalkLeavesTheCatalogAsItWas)
{
    for (int i = 0; i < 50; ++i)
        fixture.MakeFile("f" + std::to_string(i), 1);
    ASSERT_EQ(Import("Kept").outcome, Outcome::Created);
    const std::string before = fixture.Dump();

    // The child dies in the middle of the walk with rows written but not committed.
    EXPECT_EXIT(
        {
            TalSQLiteDatabase catalog(3, 60000);
            catalog.Open(fixture.CatalogPath.c_str());
            RecordingObserver dying;
            dying.OnEvents = [&dying]
            {
                // The child exits with code 3 once 25 steps are done, in the middle of the walk
                // and with its transaction open.
                if (dying.Steps >= 25)
                    _exit(3);
            };
            TalVolumeScanner scanner(&catalog, &dying, nullptr);
            scanner.Import({fixture.Tree(), "Crashed", "", 0});
            _exit(0);
        },
        ::testing::ExitedWithCode(3), "");

    // The next connection that writes finds the dead transaction's journal and undoes it.
    RunSQL(fixture.CatalogPath, "select count(*) from Volumes");
    // Opening the catalog with RunSQL above came first, so the dead transaction's writes are gone
    // and the dump matches.
    EXPECT_EQ(fixture.Dump(), before);
    EXPECT_EQ(fixture.Row("pragma integrity_check"), "ok");
}

namespace
{
// Reads, inside the import's own transaction, what the walk wrote for the
// first file it meets, then stops the walk.
class FirstFileProbe : public TalFileDescriber
{
  public:
    // Keeps the context so that DescribeFile can query the import's own connection, inside its
    // transaction, and see rows not yet committed.
    void BeginImport(const Context& context) override { _m_Context = context; }
    bool DescribeFile(const std::string& path, const std::string&, std::int32_t id) override
    {
        const std::string volume = std::to_string(_m_Context.VolumeId);
        TalSQLiteQuery query(_m_Context.Catalog);
        query.AddSQL("select Path from Volumes where Id = " + volume);
        query.Open();
        VolumePath = query.GetFieldAsString("Path");
        // The chain of folders from the file up to the top.
        query.Clear();
        // Starts at the file's row and climbs ParentId links until 0; the last folder read, the
        // top-level one, is left in Top.
        query.AddSQL("select ParentId from Files" + volume + " where Id = " + std::to_string(id));
        query.Open();
        std::int32_t parent = query.GetFieldAsInteger("ParentId");
        while (parent != 0)
        {
            query.Clear();
            query.AddSQL("select ParentId, Name, Path from Folders" + volume +
                         " where Id = " + std::to_string(parent));
            query.Open();
            Top =
                std::string(query.GetFieldAsString("Path")) + "|" + query.GetFieldAsString("Name");
            parent = query.GetFieldAsInteger("ParentId");
        }
        FilePath = path;
        // Returning false stops the walk after the first file, so importing "/" goes no further
        // and is rolled back.
        return false;
    }
    void EndImport() override {}

    std::string VolumePath;
    std::string FilePath;
    std::string Top; // "Path|Name" of the top-level folder holding the file
  private:
    Context _m_Context;
};
} // namespace

TEST_F(TalVolumeScannerTest, RootOfTheFileSystemHasNoDoubledSeparators)
{
    FirstFileProbe probe;
    TalVolumeScanner scanner(&fixture.Catalog, nullptr, &probe);
    // The tree is "/": the stored volume path must be "/" and the file's path must not start with
    // a doubled separator.
    EXPECT_EQ(scanner.Import({"/", "Root", "", 0}).outcome, Outcome::NotCreated);
    EXPECT_EQ(probe.VolumePath, "/");
    ASSERT_FALSE(probe.FilePath.empty());
    EXPECT_EQ(probe.FilePath[0], '/');
    EXPECT_EQ(probe.FilePath.find("//"), std::string::npos) << probe.FilePath;
    if (!probe.Top.empty())
    {
        // A top-level folder sits in "/" with its own name.
        EXPECT_EQ(probe.Top.substr(0, 2), "/|") << probe.Top;
        EXPECT_EQ(probe.FilePath.rfind("/" + probe.Top.substr(2) + "/", 0), 0u) << probe.FilePath;
    }
}

namespace
{
void SetTimes(const std::string& path, time_t seconds, long nanoseconds = 0)
{
    // Sets the access time and the write time to the same instant, nanoseconds included; the
    // link's own times when path is a link.
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Local times read as UTC while it lives, so that stored date-times are fixed numbers.
class UtcZone
{
  public:
    UtcZone()
    {
        // Remembers whether TZ was set and its value, so the destructor can put back exactly that,
        // unsetting it when it was not set.
        const char* zone = std::getenv("TZ");
        _m_Had = zone != nullptr;
        if (_m_Had)
            _m_Saved = zone;
        setenv("TZ", "UTC0", 1);
        // tzset makes the C library's local-time conversions read the new TZ now.
        tzset();
    }
    ~UtcZone()
    {
        if (_m_Had)
            setenv("TZ", _m_Saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    bool _m_Had = false;
    std::string _m_Saved;
};

// Folders and files below folder in the order the file system lists them,
// each folder's content right after it: the order of the walk.
void ListInWalkOrder(const std::filesystem::path& folder, const std::string& relative,
                     std::vector<std::string>& folders, std::vector<std::string>& files)
{
    for (const auto& item : std::filesystem::directory_iterator(folder))
    {
        const std::string name = relative + item.path().filename().string();
        // Folders that are links are listed as files, since the walk doesn't follow them.
        if (item.is_directory() && !item.is_symlink())
        {
            folders.push_back(name);
            // Only the top-level "closed" is skipped: the test makes it unreadable, so the walk
            // can't list it either.
            if (name != "closed")
                ListInWalkOrder(item.path(), name + "/", folders, files);
        }
        else
            files.push_back(name);
    }
}
} // namespace

// The rows a fixed tree gives, recorded once: every column but the creation
// times (the file system's birth times) and the folders' access times (the
// walk itself reads the folders).
TEST_F(TalVolumeScannerTest, FixedTreeGivesTheRecordedRows)
{
    fixture.MakeFile("a.txt", 10);
    fixture.MakeFile("B/c.tar.gz", 5);
    fixture.MakeFile("B/.hidden", 3);
    fixture.MakeFile("B/name.", 1);
    fixture.MakeFolder("B/D");
    fixture.MakeFile("closed/secret", 7);
    const std::string tree = fixture.Tree();
    // A relative link whose own size is the length of "a.txt", 5.
    std::filesystem::create_symlink("a.txt", tree + "/link");
    SetTimes(tree + "/a.txt", 1256389509);
    // The quarter second shows in the sixth decimal: .703707 against .703704 for the other files
    // set to the same second.
    SetTimes(tree + "/B/c.tar.gz", 1400000000, 250000000);
    SetTimes(tree + "/B/.hidden", 1400000000);
    SetTimes(tree + "/B/name.", 1400000000);
    SetTimes(tree + "/link", 1300000000);
    SetTimes(tree + "/B/D", 1000000000);
    SetTimes(tree + "/B", 1256389000);
    SetTimes(tree + "/closed", 1600000000);
    // Made unreadable after its time is set; chmod changes only the status-change time, so the
    // stored write time still holds.
    chmod((tree + "/closed").c_str(), 0);
    RootBypassOff noBypass;
    UtcZone utc;
    auto cacheSize = [this]
    {
        TalSQLiteQuery pragma(&fixture.Catalog);
        pragma.AddSQL("PRAGMA cache_size");
        pragma.Open();
        return pragma.GetFieldAsInteger64(std::int32_t{0});
    };
    const std::int64_t cacheBefore = cacheSize();

    ASSERT_EQ(Import("Fixed").outcome, Outcome::Created);
    // The import's larger page cache is the connection's own no longer.
    EXPECT_EQ(cacheSize(), cacheBefore);
    // SQL substr counts from 1, so starting at tree.size() + 1 drops the tree's path and leaves
    // "/" or "/B/".
    const std::string relative = "substr(Path, " + std::to_string(tree.size() + 1) + ")";
    EXPECT_EQ(fixture.Rows("select " + relative +
                           ", Name, printf('%.6f', LastWriteTime), Attributes, FoldersCount, "
                           "FilesCount, Size, Comment from Folders1 order by " +
                           relative + ", Name"),
              (std::vector<std::string>{"/|B|40110.539352|10000|1|3|9|<null>",
                                        "/|closed|44087.518519|10001|0|0|0|<null>",
                                        "/B/|D|37143.074074|10000|0|0|0|<null>"}));
    // The extension is what follows the last dot: c.tar.gz gives c.tar and gz; .hidden has none
    // (null); "name." has an empty one.
    EXPECT_EQ(
        fixture.Rows("select coalesce(d.Name, '-'), f.Name, f.Ext, "
                     "printf('%.6f', f.LastAccessTime), printf('%.6f', f.LastWriteTime), "
                     "f.Attributes, f.Size, f.FileType, f.Comment "
                     "from Files1 f left join Folders1 d on d.Id = f.ParentId "
                     "order by 1, 2"),
        (std::vector<std::string>{"-|a|txt|40110.545243|40110.545243|10000|10|0|<null>",
                                  "-|link|<null>|40615.296296|40615.296296|10100|5|0|<null>",
                                  "B|.hidden|<null>|41772.703704|41772.703704|10010|3|0|<null>",
                                  "B|c.tar|gz|41772.703707|41772.703707|10000|5|0|<null>",
                                  "B|name||41772.703704|41772.703704|10000|1|0|<null>"}));
    // Folders B, closed and D; files a.txt, link, .hidden, c.tar.gz and name.; size 10 + 5 + 5 + 3
    // + 1 = 24.
    EXPECT_EQ(fixture.Row("select Name, FoldersCount, FilesCount, Size from Volumes"),
              "Fixed|3|5|24");
    EXPECT_EQ(fixture.Row("select VolumesCount, FoldersCount, FilesCount, Size from Status"),
              "1|3|5|24");
    EXPECT_EQ(fixture.Row("select count(*) from Files1 where CreationTime is null or "
                          "LastAccessTime is null"),
              "0");

    // Ids follow the walk: depth first, each folder in its listing order.
    std::vector<std::string> folders;
    std::vector<std::string> files;
    ListInWalkOrder(tree, "", folders, files);
    std::vector<std::string> folderNames;
    for (const std::string& folder : folders)
        folderNames.push_back(folder.substr(folder.rfind('/') + 1));
    EXPECT_EQ(fixture.Rows("select Name from Folders1 order by Id"), folderNames);
    std::vector<std::string> fileNames;
    for (const std::string& file : files)
        fileNames.push_back(file.substr(file.rfind('/') + 1));
    // An empty Ext is not null, so "name." gets its dot back and matches the name the file system
    // lists.
    EXPECT_EQ(fixture.Rows("select Name || case when Ext is null then '' else '.' || Ext end "
                           "from Files1 order by Id"),
              fileNames);
    // Every entry was counted and stepped once, every file described with its own row.
    EXPECT_EQ(observer.Maximum, 9);
    EXPECT_EQ(observer.Steps, 8);
    ASSERT_EQ(describer.Calls.size(), 5u);
    // Calls come in walk order, and each file's id is its place in the walk, 1 to 5.
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        EXPECT_EQ(describer.Calls[i].path, tree + "/" + files[i]);
        EXPECT_EQ(describer.Calls[i].id, static_cast<std::int32_t>(i + 1));
    }
}

// The walk runs thousands of entries ahead of the writes; a stop still takes
// effect right after the entry in hand, and nothing stays in the catalog.
TEST_F(TalVolumeScannerTest, StopWhileTheWalkRunsAheadLeavesNoTrace)
{
    for (int i = 0; i < 4000; ++i)
        fixture.MakeFile("d" + std::to_string(i % 40) + "/f" + std::to_string(i), 1);
    fixture.MakeFile("kept", 1);
    ASSERT_EQ(Import("Kept").outcome, Outcome::Created);
    const std::string before = fixture.Dump();
    messages.Messages.clear();
    describer.Calls.clear();
    observer = RecordingObserver();

    observer.OnEvents = [this]
    {
        // Requests the stop once 1999 files have been described.
        if (describer.Calls.size() >= 1999)
            current->RequestStop();
    };
    EXPECT_EQ(Import("Stopped").outcome, Outcome::NotCreated);
    EXPECT_EQ(describer.Calls.size(), 2000u); // the file in hand, then no other
    // The tree, 40 folders and 4001 files.
    EXPECT_EQ(observer.Maximum, 4042);
    EXPECT_EQ(fixture.Dump(), before);
    EXPECT_EQ(Texts(messages), (std::vector<std::string>{"INFO: Volume not created!"}));
    EXPECT_FALSE(fixture.Catalog.GetInTransaction());

    // The connection works on: the next import of the same tree is whole.
    observer.OnEvents = nullptr;
    ASSERT_EQ(Import("After").outcome, Outcome::Created);
    // The same connection, after the rolled-back import, records the whole tree again.
    EXPECT_EQ(fixture.Row("select FoldersCount, FilesCount from Volumes where Name = 'After'"),
              "40|4001");
}

// Out of file handles in the middle of a deep tree: the listing that failed is
// named, nothing is recorded as an empty folder, and the import rolls back.
TEST_F(TalVolumeScannerTest, RunningOutOfFileHandlesIsReportedAndRollsBack)
{
    std::string deep = "d";
    // d plus 60 more levels: 61 nested folders.
    for (int i = 0; i < 60; ++i)
        deep += "/d";
    fixture.MakeFile(deep + "/last", 1);
    fixture.MakeFile("first", 1);
    const std::string before = fixture.Dump();

    EXPECT_EXIT(
        {
            // A few handles more than are open now: not enough for one per level.
            int open = 0;
            for ([[maybe_unused]] const auto& item :
                 std::filesystem::directory_iterator("/proc/self/fd"))
                ++open;
            rlimit limit = rlimit();
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(open + 10);
            if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
                _exit(5);
            TalSQLiteDatabase catalog(TalSQLiteDatabase::LeaveThreadingAsIs, 1000);
            catalog.Open(fixture.CatalogPath.c_str());
            MessageRecorder recorded;
            TalVolumeScanner scanner(&catalog, nullptr, nullptr);
            const auto result = scanner.Import({fixture.Tree(), "Starved", "", 0});
            for (const std::string& text : Texts(recorded))
                std::fprintf(stderr, "%s\n", text.c_str());
            _exit(result.outcome == Outcome::NotCreated ? 3 : 4);
        },
        ::testing::ExitedWithCode(3),
        "ERROR: \\[TalVolumeScanner::ScanFolder\\] Can't list .*/tree/d/d.*: Too many open "
        "files\nINFO: Volume not created!");
    // Whatever the child wrote was rolled back, so the parent's dump is unchanged.
    EXPECT_EQ(fixture.Dump(), before);
}
