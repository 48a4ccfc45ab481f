/*
 * GoogleTest cases that run every command of the command-line program as a child process. They
 * check three things: master.db3 is read from the folder named by --program-folder; the option
 * with no folder after it is a usage error; and a catalog made read-only in each available way
 * refuses writes while reads still work. Each test gets a fresh fixture with its own settings
 * folder and file tree.
 */
#include "tests/support/ReadOnlyPlace.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/ShellRun.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace
{
// A settings folder of the test's own whose dates read dd-mm-yyyy, unlike
// those beside the program, a folder to import and a catalog made from it
// with two volumes; every command gets --program-folder.
class CliEveryCommandTest : public testing::Test
{
  protected:
    CliEveryCommandTest()
    {
        std::filesystem::create_directories(settings);
        std::filesystem::copy_file(QUARNEL_MASTER_TEMPLATE, settings + "/master.db3");
        // SettingsDate below matches the dates these settings produce: two digits, a dash, two
        // digits, a dash, four digits.
        RunSQL(settings + "/master.db3",
               "update Configuration set Value = 'dd/mm/yyyy' where Key = 'DateFormat';"
               "update Configuration set Value = '-' where Key = 'DateSeparator';");
        std::filesystem::create_directories(dir.File("tree/sub"));
        // apple.txt holds 5 bytes and pear.txt 13, 18 in all, the figures the import case expects.
        dir.Write("tree/apple.txt", "apple");
        dir.Write("tree/sub/pear.txt", "pear and more");
        std::filesystem::create_directories(dir.File("catalogs"));
    }

    // Puts the command first and --program-folder last, and runs the program in the temp folder.
    ProgramRun Cli(const std::string& command, std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), command);
        arguments.insert(arguments.end(), {"--program-folder", settings});
        return RunProgram(QUARNEL_CLI, arguments, dir);
    }

    // new, then two volumes of the tree.
    void MakeCatalog()
    {
        // A failing ASSERT returns only from this helper; the caller then goes on with an
        // incomplete catalog.
        for (const auto& [command, arguments] :
             std::vector<std::pair<std::string, std::vector<std::string>>>{
                 {"new", {catalog, "Fruit"}},
                 {"import", {catalog, dir.File("tree"), "--name", "One"}},
                 {"import", {catalog, dir.File("tree"), "--name", "Two"}}})
        {
            const ProgramRun run = Cli(command, arguments);
            ASSERT_EQ(run.status, 0) << command << ": " << run.err;
        }
    }

    TempDir dir;
    const std::string settings = dir.File("settings");
    const std::string catalog = dir.File("catalogs/fruit.qnc");
};

// The trailing space requires more text after the date.
const std::regex SettingsDate("[0-9]{2}-[0-9]{2}-[0-9]{4} ");

// Each command on one catalog: it runs, and where it reads master.db3 it
// reads the one of --program-folder.
TEST_F(CliEveryCommandTest, EveryCommandTakesTheProgramFolder)
{
    const std::string csv = dir.File("one.csv");
    struct Case
    {
        const char* command;
        std::vector<std::string> arguments;
        // What standard output holds (a regular expression), or "" for no check.
        const char* out;
        // A file the command writes and what it holds, or none.
        std::string file;
    };
    // The cases run in order on one catalog, and each relies on those before it: new must come
    // first, and the second import makes the Two volume that duplicates and single-copies need.
    const Case cases[] = {
        {"new", {catalog, "Fruit"}, "", ""},
        {"catalogs", {}, "Fruit\t.*fruit\\.qnc", ""},
        {"import",
         {catalog, dir.File("tree"), "--name", "One"},
         "One: 1 folders, 2 files, 18 bytes",
         ""},
        {"import", {catalog, dir.File("tree"), "--name", "Two"}, "Two: ", ""},
        {"update", {catalog, "One"}, "One: 0 added, 0 removed, 0 changed, 2 unchanged", ""},
        {"list", {catalog, "One"}, "apple\ttxt\t5\t[0-9]{2}-[0-9]{2}-[0-9]{4} ", ""},
        {"search", {catalog, "pear"}, "pear\\.txt", ""},
        {"verify", {catalog, "One"}, "", ""},
        {"export", {catalog, "One", "--format", "csv", "--output", csv}, "", csv},
        {"duplicates", {catalog}, "2 copies of 13 bytes", ""},
        {"single-copies", {catalog, "--volumes", "One,Two"}, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        const ProgramRun run = Cli(c.command, c.arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        // An empty pattern matches any output, so an empty out means no check.
        EXPECT_TRUE(std::regex_search(run.out, std::regex(c.out))) << run.out;
        // The exported file must hold a date in the settings folder's form.
        if (!c.file.empty())
            EXPECT_TRUE(std::regex_search(ReadFileBytes(c.file), SettingsDate))
                << ReadFileBytes(c.file);
    }
}

TEST_F(CliEveryCommandTest, TheOptionWithoutAFolderIsAWrongCommandLine)
{
    MakeCatalog();
    const std::vector<std::vector<std::string>> commands = {
        {"new", dir.File("other.qnc"), "Other"},
        {"catalogs"},
        {"import", catalog, dir.File("tree")},
        {"update", catalog, "One"},
        {"list", catalog},
        {"search", catalog, "pear"},
        {"verify", catalog, "One"},
        {"export", catalog, "One", "--output", dir.File("x.csv")},
        {"duplicates", catalog},
        {"single-copies", catalog, "--volumes", "One,Two"},
    };
    for (std::vector<std::string> arguments : commands)
    {
        SCOPED_TRACE(arguments[0]);
        // The option comes last, with no folder after it.
        arguments.push_back("--program-folder");
        const ProgramRun run = RunProgram(QUARNEL_CLI, arguments, dir);
        EXPECT_EQ(run.status, 2) << run.err;
        // rfind from position 0 returning 0 means the error begins with the usage line of that
        // very command.
        EXPECT_EQ(run.err.rfind("usage: quarnel-cli " + arguments[0], 0), 0u) << run.err;

        // --help must exit 0 and document the option.
        const ProgramRun help = RunProgram(QUARNEL_CLI, {arguments[0], "--help"}, dir);
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find("--program-folder DIR"), std::string::npos) << help.out;
    }
    // Refused commands must create neither the new catalog nor the export file.
    EXPECT_FALSE(std::filesystem::exists(dir.File("other.qnc")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.csv")));
}

// A catalog that cannot be written: import and update say so and change
// nothing, with no SQLite message; every reading command works as before.
// Ways that hold for the child process too (root writes through permissions).
TEST_F(CliEveryCommandTest, ReadOnlyCatalogRefusesWritesAndServesReads)
{
    MakeCatalog();
    // The catalog's bytes are kept to show that no kind lets anything be written.
    const std::string before = ReadFileBytes(catalog);
    using Kind = ReadOnlyPlace::Kind;
    std::vector<Kind> kinds = {Kind::ReadOnlyMount, Kind::Immutable};
    // Permission bits do not stop root, so the permission kinds are tried only for other users.
    if (::geteuid() != 0)
        kinds.insert(kinds.begin(), {Kind::FilePermission, Kind::FolderPermission});
    int made = 0;
    for (const Kind kind : kinds)
    {
        SCOPED_TRACE(ReadOnlyPlace::Name(kind));
        const ReadOnlyPlace place(kind, catalog);
        // A kind this machine cannot make is reported and skipped, not failed.
        if (!place.Active())
        {
            std::printf("skipped: a %s cannot be made here\n", ReadOnlyPlace::Name(kind));
            continue;
        }
        ++made;
        // Each kind exports anew: export keeps a file already there.
        std::filesystem::remove(dir.File("two.xml"));
        const struct
        {
            const char* command;
            std::vector<std::string> arguments;
            int status;
        } cases[] = {
            {"import", {catalog, dir.File("tree"), "--name", "Three"}, 1},
            {"update", {catalog, "One"}, 1},
            {"list", {catalog, "One", "sub"}, 0},
            {"search", {catalog, "apple"}, 0},
            {"verify", {catalog, "Two"}, 0},
            {"export", {catalog, "Two", "--format", "xml", "--output", dir.File("two.xml")}, 0},
            {"duplicates", {catalog}, 0},
            {"single-copies", {catalog, "--volumes", "One,Two"}, 0},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.command);
            const ProgramRun run = Cli(c.command, c.arguments);
            EXPECT_EQ(run.status, c.status) << run.err;
            // Only the refused commands are held to the exact message and an empty standard
            // output.
            if (c.status == 0)
                continue;
            EXPECT_EQ(run.err, "quarnel-cli: " + catalog +
                                   " is read-only: no write permission on the file or on its "
                                   "folder, or a read-only file system\n");
            EXPECT_EQ(run.out, "");
        }
        // Each kind's fresh XML export of Two must contain the pear entry.
        EXPECT_NE(ReadFileBytes(dir.File("two.xml")).find("pear"), std::string::npos);
    }
    EXPECT_EQ(ReadFileBytes(catalog), before);
    // The test counts as skipped only when no kind at all could be made.
    if (made == 0)
        GTEST_SKIP() << "no read-only catalog can be made here";
}
} // namespace
