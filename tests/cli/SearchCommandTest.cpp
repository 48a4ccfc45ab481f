/*
 * Runs the quarnel-cli binary through a shell for its search command and checks what it prints on
 * standard output. The first test builds two catalogs from the same tree, only one of them listing
 * a zip's entries, and covers one catalog, several, every catalog registered in a program folder,
 * a volume picked as CATALOG:VOLUME, archive entries, and command lines that must fail with status
 * 1 or 2. The second test kills an import and interrupts an update midway, then after each step
 * checks that the name-index search and the row-by-row search agree. Lines trims and sorts result
 * lines, so expectations need not follow print order.
 */
#include "tests/import/ImportFixture.h"
#include "tests/support/CatalogFile.h"
#include "tests/support/MasterDatabase.h"
#include "tests/support/ShellRun.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace
{
ShellRun Cli(const std::string& arguments)
{
    // Standard error is thrown away, so a run's output can hold only what the command writes to
    // standard output: results and the closing count.
    return Shell(ShellQuoted(QUARNEL_CLI) + " " + arguments + " 2>/dev/null");
}

// The first `fields` tab-separated fields of every result line (the count
// that closes the output has no tab), sorted.
std::vector<std::string> Lines(const std::string& output, int fields)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        if (line.find('\t') == std::string::npos)
            continue;
        // end walks from tab to tab. For fields 2 on "a\tb\tc", the first pass finds the tab at 1,
        // the second searches from 2 and finds 3, and substr keeps "a\tb". A line with fewer tabs
        // hits npos and is kept whole.
        std::size_t end = 0;
        for (int i = 0; i < fields && end != std::string::npos; ++i)
            end = line.find('\t', end == 0 ? 0 : end + 1);
        lines.push_back(line.substr(0, end));
    }
    // Sorting removes any dependence on the order in which results come out, such as which catalog
    // is searched first.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The search with the name index and the one that reads every row print the same.
void ExpectIndexedEqualsPlain(const std::string& catalog, const std::vector<std::string>& patterns)
{
    for (const std::string& pattern : patterns)
    {
        const std::string search = "search " + ShellQuoted(catalog) + " " + ShellQuoted(pattern);
        const ShellRun indexed = Cli(search);
        // The same command with --no-name-index is the reference. Only the indexed run's status is
        // checked, and the two outputs must match in full, the count line included.
        const ShellRun plain = Cli(search + " --no-name-index");
        EXPECT_EQ(indexed.status, 0) << pattern;
        EXPECT_EQ(indexed.output, plain.output) << pattern;
    }
}

// These are fragments of the small tree's names, a one-character wildcard, names that exist only
// after the rename step, and * to match everything.
const std::vector<std::string> SomePatterns = {"*f1*",  "*12*",      "*.txt", "*d2*",
                                               "*e?f*", "*renamed*", "*"};
} // namespace

// Several catalogs, every registered one, a volume named CATALOG:VOLUME, and
// archive entries shown inside their archive.
TEST(SearchCommand, SeveralCatalogsAllAndArchives)
{
    ImportFixture fixture;
    const std::string program = fixture.Dir.File("program") + "/";
    std::filesystem::create_directories(program);
    // This is a program folder holding a copy of the master database. Passing it with
    // --program-folder to new and to search --all is what the --all case below relies on to find
    // exactly these two catalogs.
    std::filesystem::copy_file(CopyMasterDatabase(fixture.Dir), program + "master.db3");
    const std::string withProgram = " --program-folder " + ShellQuoted(program);
    const std::string one = program + "one.qnc", two = program + "two.qnc";
    ASSERT_EQ(Cli("new " + ShellQuoted(one) + " One" + withProgram).status, 0);
    ASSERT_EQ(Cli("new " + ShellQuoted(two) + " Two" + withProgram).status, 0);

    fixture.MakeFile("Docs/report.txt", 3);
    fixture.MakeFile("Docs/src/x.c", 4);
    // a.zip is made inside Docs from src, and src is then deleted, so x.c exists only inside the
    // archive and the last case, without --archives, finds nothing.
    ASSERT_EQ(Shell("cd " + ShellQuoted(fixture.Tree() + "/Docs") + " && zip -qr a.zip src").status,
              0);
    std::filesystem::remove_all(fixture.Tree() + "/Docs/src");
    ASSERT_EQ(Cli("import " + ShellQuoted(one) + " " + ShellQuoted(fixture.Tree()) + " --name Disk")
                  .status,
              0);
    ASSERT_EQ(Cli("import " + ShellQuoted(two) + " " + ShellQuoted(fixture.Tree()) +
                  " --name Disk --no-descriptions")
                  .status,
              0);
    const std::string docs = fixture.Tree() + "/Docs/";
    const std::string both = ShellQuoted(one) + " " + ShellQuoted(two);
    // fields tells Lines how many leading fields to compare: 2 when a single catalog is searched
    // (folder, name), and 3 when the catalog path leads each line or a third column such as <DIR>
    // is checked. The volume cases show that CATALOG may be the file's stem (two) or the name
    // given at creation (Two).
    const struct
    {
        std::string arguments;
        int fields;
        std::vector<std::string> lines;
    } cases[] = {
        {"search " + ShellQuoted(one) + " '*port*'", 2, {docs + "\treport.txt"}},
        {"search " + both + " '*port*'",
         3,
         {one + "\t" + docs + "\treport.txt", two + "\t" + docs + "\treport.txt"}},
        {"search " + both + " '*port*' --volume two:Disk", 3, {two + "\t" + docs + "\treport.txt"}},
        {"search " + both + " '*port*' --volume Two:Disk", 3, {two + "\t" + docs + "\treport.txt"}},
        {"search --all '*port*'" + withProgram,
         3,
         {one + "\t" + docs + "\treport.txt", two + "\t" + docs + "\treport.txt"}},
        // Only the first catalog's import listed the zip's entries.
        {"search " + both + " '*x.c' --archives", 3, {one + "\t" + docs + "a.zip/src/\tx.c"}},
        {"search " + ShellQuoted(one) + " 'sr?' --archives", 3, {docs + "a.zip/\tsrc\t<DIR>"}},
        {"search " + ShellQuoted(one) + " 'sr?' --archives --files-only", 3, {}},
        {"search " + both + " '*x.c'", 3, {}},
    };
    for (const auto& test : cases)
    {
        const ShellRun run = Cli(test.arguments);
        EXPECT_EQ(run.status, 0) << test.arguments;
        EXPECT_EQ(Lines(run.output, test.fields), test.lines) << test.arguments;
    }
    // Each refusal is checked by exit status alone: 1 for a volume found in both catalogs and for
    // a catalog given twice, 2 for --all together with a catalog path and for a missing pattern.
    const struct
    {
        std::string arguments;
        int status;
    } refused[] = {
        {"search " + both + " '*port*' --volume Disk", 1}, // in both catalogs
        {"search " + ShellQuoted(one) + " " + ShellQuoted(one) + " '*'", 1},
        {"search --all " + ShellQuoted(one) + " '*'" + withProgram, 2},
        {"search " + ShellQuoted(one), 2},
    };
    for (const auto& test : refused)
        EXPECT_EQ(Cli(test.arguments).status, test.status) << test.arguments;
}

// kill -9 in the middle of an import, an interrupted update and a finished
// one: the search with the name index prints what the plain search prints.
TEST(SearchCommand, KilledImportAndUpdatesLeaveTheIndexInStep)
{
    ImportFixture fixture;
    const std::string catalog = ShellQuoted(fixture.CatalogPath);
    // 200 one-byte files spread over the five folders d0 to d4 are imported in full as volume
    // Small before anything is interrupted.
    for (int i = 0; i < 200; ++i)
        fixture.MakeFile("small/d" + std::to_string(i % 5) + "/f" + std::to_string(i) + ".txt", 1);
    ASSERT_EQ(Cli("import " + catalog + " " + ShellQuoted(fixture.Tree() + "/small") +
                  " --name Small --no-descriptions")
                  .status,
              0);
    // 30000 empty files in 300 folders make the second import long enough to be killed while it is
    // still writing.
    for (int i = 0; i < 30000; ++i)
        fixture.MakeFile("big/d" + std::to_string(i % 300) + "/ef" + std::to_string(i), 0);
    // The loop waits until the catalog's -journal file is non-empty, a sign that SQLite is
    // writing, waits 0.1 s more and sends SIGKILL. If the process exits first, kill -0 fails and
    // the loop ends.
    const std::string journal = ShellQuoted(fixture.CatalogPath + "-journal");
    const ShellRun killed =
        Shell(ShellQuoted(QUARNEL_CLI) + " import " + catalog + " " +
              ShellQuoted(fixture.Tree() + "/big") +
              " --name Big --no-descriptions >/dev/null 2>&1 & pid=$!; "
              "while kill -0 $pid 2>/dev/null && [ ! -s " +
              journal + " ]; do sleep 0.005; done; sleep 0.1; kill -9 $pid 2>/dev/null; wait $pid");
    // Status 0 from wait means the import finished before the kill, so nothing was interrupted and
    // the checks below would prove nothing.
    if (killed.status == 0)
    {
        GTEST_SKIP() << "the import finished before the kill";
    }
    EXPECT_EQ(fixture.Row("select count(*) from Volumes"), "1");
    ExpectIndexedEqualsPlain(fixture.CatalogPath, SomePatterns);

    ASSERT_EQ(Cli("import " + catalog + " " + ShellQuoted(fixture.Tree() + "/big") +
                  " --name Big --no-descriptions")
                  .status,
              0);
    ExpectIndexedEqualsPlain(fixture.CatalogPath, SomePatterns);

    // Every third file, i = 0, 3, ..., 198, 67 files in all, is renamed, so the update has changes
    // to write.
    for (int i = 0; i < 200; i += 3)
        std::filesystem::rename(
            fixture.Tree() + "/small/d" + std::to_string(i % 5) + "/f" + std::to_string(i) + ".txt",
            fixture.Tree() + "/small/d" + std::to_string(i % 5) + "/renamed" + std::to_string(i));
    const ShellRun interrupted =
        Shell(ShellQuoted(QUARNEL_CLI) + " update " + catalog +
              " Small 2>&1 & pid=$!; "
              "while kill -0 $pid 2>/dev/null && [ ! -s " +
              journal + " ]; do sleep 0.001; done; kill -INT $pid 2>/dev/null; wait $pid");
    // When the interrupted update reports that it did not update the volume, none of the renamed
    // names may be found. If it finished anyway, this check is skipped.
    if (interrupted.output.find("Volume not updated!") != std::string::npos)
    {
        EXPECT_TRUE(Lines(Cli("search " + catalog + " '*renamed*'").output, 2).empty());
    }
    ExpectIndexedEqualsPlain(fixture.CatalogPath, SomePatterns);

    ASSERT_EQ(Cli("update " + catalog + " Small").status, 0);
    EXPECT_FALSE(Lines(Cli("search " + catalog + " '*renamed*'").output, 2).empty());
    EXPECT_EQ(fixture.Row("select count(*) from NameGramsState"), "2");
    ExpectIndexedEqualsPlain(fixture.CatalogPath, SomePatterns);
}
