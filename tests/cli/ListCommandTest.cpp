/*
 * Runs quarnel-cli list on a sample catalog from a copy of the program placed in a temporary
 * folder, where a master.db3 copied there changes date and size formatting. With only a catalog it
 * lists the volumes. Given a volume, and optionally a folder path that may run into a stored
 * archive, it lists folders and then files as tab-separated columns on standard output. A "loaded"
 * count goes to standard error. Refusals are checked for status 2 on a wrong argument count,
 * status 1 with a message on standard error, and empty standard output.
 */
#include "tests/support/SampleCatalog.h"
#include "tests/support/ShellRun.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

namespace
{
// The command line program, copied into the test's folder so that the
// master.db3 beside it is the test's own.
class ListCommandTest : public testing::Test
{
  protected:
    ListCommandTest() : sample(dir)
    {
        program = dir.File("quarnel-cli");
        std::filesystem::copy_file(QUARNEL_CLI, program);
    }

    // Takes the vector by value so "list" can be put in front of the caller's arguments.
    ProgramRun List(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "list");
        return RunProgram(program, arguments, dir);
    }

    TempDir dir;
    SampleCatalog sample;
    std::string program;
};
} // namespace

TEST_F(ListCommandTest, ListsVolumesFoldersAndArchives)
{
    // Each volume line holds name, <VOL>, size, date and attributes; no count line is written for
    // volumes.
    ProgramRun run = List({sample.path});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Another\t<VOL>\t0\t2009/07/06 06:00:00\t-----\n"
                       "Disk\t<VOL>\t1234\t2009/07/06 06:00:00\t-----\n");
    EXPECT_EQ(run.err, "");

    run = List({sample.path, "disk"}); // volume names ignore case, as in the catalog
    EXPECT_EQ(run.status, 0);
    // Folders come before files, and the count line on standard error matches them: "2 folders and
    // 1 file", singular where the number is one.
    EXPECT_EQ(run.out, "Docs\t<DIR>\t500\t2009/07/08 00:00:00\t----\n"
                       "Music\t<DIR>\t600\t2009/07/07 00:00:00\t----\n"
                       "top\ttxt\t1\t2009/07/06 00:00:00\t----\n");
    EXPECT_EQ(run.err, "2 folders and 1 file loaded...\n");

    // Leading and trailing slashes around the folder path are accepted. Readme has no extension,
    // so its second column is empty.
    run = List({sample.path, "Disk", "/Music/"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Rock\t<DIR>\t0\t2009/07/09 00:00:00\t----\n"
                       "a\tmp3\t300\t2009/07/16 00:00:00\t----\n"
                       "b\togg\t100\t2009/07/11 00:00:00\t----\n"
                       "Readme\t\t200\t2009/07/13 00:00:00\t----\n");
    EXPECT_EQ(run.err, "1 folder and 3 files loaded...\n");

    // The path continues past backup.zip into the entries stored for the archive. The folder lib
    // there has an empty size column.
    run = List({sample.path, "Disk", "Docs/backup.zip/src"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "lib\t<DIR>\t\t2009/07/06 12:00:00\t----\n"
                       "main\tc\t70\t2009/07/06 00:00:00\t----\n");
    EXPECT_EQ(run.err, "1 folder and 1 file loaded...\n");

    // An empty folder prints nothing on either stream, not even a zero count.
    run = List({sample.path, "Disk", "Music/Rock"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

TEST_F(ListCommandTest, FollowsTheSettingsBesideTheProgram)
{
    const std::string master = dir.File("master.db3");
    // A master.db3 copied beside the program is edited before the run, so this test's date and
    // size settings apply.
    std::filesystem::copy_file(QUARNEL_MASTER_TEMPLATE, master);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(master.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "update Configuration set Value = 'dd/mm/yyyy' where Key = 'DateFormat';"
                 "update Configuration set Value = '-' where Key = 'DateSeparator';"
                 "update Configuration set Value = 2 where Key = 'SizeFormat';",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const ProgramRun run = List({sample.path, "Disk", "Music"});
    EXPECT_EQ(run.status, 0);
    // The 300-byte a.mp3 shows as 0.29, which is 300 / 1024 rounded to two places. Its date
    // follows dd/mm/yyyy with '-' as the separator.
    EXPECT_NE(run.out.find("a\tmp3\t0.29\t16-07-2009 00:00:00\t----\n"), std::string::npos)
        << run.out;
}

TEST_F(ListCommandTest, RefusesWhatIsNotThere)
{
    struct Case
    {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    };
    // Only a wrong argument count gives usage status 2. Also refused: an unknown volume, a missing
    // folder, plain.zip (which has no stored entries to enter), a path ending on a file inside an
    // archive, and a missing catalog, whose message comes from the database open.
    const Case cases[] = {
        {{}, 2, "usage: quarnel-cli list"},
        {{sample.path, "Disk", "Music", "extra"}, 2, "usage: quarnel-cli list"},
        {{sample.path, "Nope"}, 1, "No volume named \"Nope\" in this catalog!"},
        {{sample.path, "Disk", "Music/Jazz"}, 1, "\"Music/Jazz\""},
        {{sample.path, "Disk", "Docs/plain.zip"}, 1, "\"Docs/plain.zip\""},
        {{sample.path, "Disk", "Docs/backup.zip/README"}, 1, "\"Docs/backup.zip/README\""},
        {{dir.File("missing.qnc")}, 1, "[TalSQLiteDatabase::Open]"},
    };
    for (const Case& c : cases)
    {
        const ProgramRun run = List(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // A refused list writes nothing to standard output.
        EXPECT_EQ(run.out, "");
    }
}
