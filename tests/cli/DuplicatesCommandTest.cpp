/*
 * Runs the quarnel-cli duplicates and single-copies commands on two catalogs that
 * DuplicateCatalogs builds in a temporary folder. Each test checks the exit status, standard
 * output and standard error against exact or partial text. Found groups and files go to standard
 * output, while the summary line and any left-out notes go to standard error. Refusals are split
 * by status: 1 when the named catalogs or volumes don't fit the request, and 2 for a command line
 * the program can't parse.
 */
#include "tests/search/DuplicateCatalogs.h"
#include "tests/support/ShellRun.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
// Fixture whose members are built in declaration order, so dir exists before catalogs is built
// from it.
class DuplicatesCommandTest : public testing::Test
{
  protected:
    // Runs the built program with the given arguments and the fixture's temporary folder as the
    // third argument to RunProgram.
    ProgramRun Run(const std::vector<std::string>& arguments)
    {
        return RunProgram(QUARNEL_CLI, arguments, dir);
    }

    TempDir dir;
    // Must stay declared after dir, because it is initialized from dir.
    DuplicateCatalogs catalogs{dir};
};
} // namespace

TEST_F(DuplicatesCommandTest, PrintsGroupsAndCopiesLargestWasteFirst)
{
    // Groups come largest waste first, and waste is (copies − 1) × size: 3 × 1000000, 2 × 5000 and
    // 2 × 100. Within a group, Home's volumes come before Backup's. Copies may differ in folder
    // and letter case, as notes.txt and NOTES.TXT show.
    const ProgramRun run = Run({"duplicates", catalogs.home, catalogs.backup});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "4 copies of 1000000 bytes, 3000000 bytes wasted\n"
                       "\tHome\tDisk A\t/media/a/big.iso\n"
                       "\tHome\tDisk B\t/media/b/big.iso\n"
                       "\tHome\tOld\t/media/old/big.iso\n"
                       "\tBackup\tDisk A\t/mnt/backup/big.iso\n"
                       "3 copies of 5000 bytes, 10000 bytes wasted\n"
                       "\tHome\tDisk A\t/media/a/photos/holiday.jpg\n"
                       "\tHome\tDisk B\t/media/b/holiday.jpg\n"
                       "\tHome\tOld\t/media/old/holiday.jpg\n"
                       "3 copies of 100 bytes, 200 bytes wasted\n"
                       "\tHome\tDisk A\t/media/a/notes.txt\n"
                       "\tHome\tDisk B\t/media/b/NOTES.TXT\n"
                       "\tBackup\tDisk A\t/mnt/backup/docs/notes.txt\n");
    // The summary adds up the groups: 4 + 3 + 3 = 10 files, and 3000000 + 10000 + 200 = 3010200
    // bytes.
    EXPECT_EQ(run.err, "3 groups, 10 files, 3010200 bytes wasted\n");

    // Comparing by checksum over Disk A and Old drops Old, which has no checksums, and names it as
    // Catalog:Volume. Only Disk A is left, so no group forms and nothing reaches standard output.
    const ProgramRun sums =
        Run({"duplicates", catalogs.home, "--by", "checksum", "--volumes", "Disk A,Old"});
    EXPECT_EQ(sums.status, 0) << sums.err;
    EXPECT_EQ(sums.out, "");
    EXPECT_EQ(sums.err, "left out, no checksums: Home:Old\n0 groups, 0 files, 0 bytes wasted\n");
}

TEST_F(DuplicatesCommandTest, SingleCopiesListFilesAndTotal)
{
    // --volumes and --volume add up to two volumes here, Disk A and Old; Disk A's files with no
    // copy on Old are listed.
    const ProgramRun run =
        Run({"single-copies", catalogs.home, "--volumes", "Disk A", "--volume", "Old"});
    EXPECT_EQ(run.status, 0) << run.err;
    // By folder, then name without regard to letter case.
    EXPECT_EQ(run.out, "Home\tDisk A\t/media/a/empty.txt\t0\n"
                       "Home\tDisk A\t/media/a/notes.txt\t100\n"
                       "Home\tDisk A\t/media/a/README\t50\n"
                       "Home\tDisk A\t/media/a/unique.doc\t300\n");
    // 0 + 100 + 50 + 300 = 450 bytes over the four listed files.
    EXPECT_EQ(run.err, "4 files, 450 bytes on one volume only\n");
}

TEST_F(DuplicatesCommandTest, RefusalsExitWithTheirStatus)
{
    struct Case
    {
        std::vector<std::string> arguments;
        int status;
        std::string error; // part of standard error
    };
    const std::string home = catalogs.home, backup = catalogs.backup;
    // A bare volume name that fits both catalogs is refused, while CATALOG:VOLUME picks one. "Disk
    // A,disk a" counts as a single volume, so single-copies is short of two. The status-2 cases
    // are unparsable command lines: no catalog, an unknown --by value, --volumes with no value, an
    // unknown switch, a single volume for single-copies, and no catalog before --volumes.
    const Case cases[] = {
        {{"duplicates", home, backup, "--volumes", "Disk A"}, 1, "in more than one catalog"},
        {{"duplicates", home, "--volumes", "Disk C"}, 1, "No volume named \"Disk C\""},
        {{"duplicates", dir.File("none.qnc")}, 1, "No catalog file"},
        {{"single-copies", home, backup, "--volumes", "Home:Disk A,Nowhere:Old"},
         1,
         "No volume named \"Nowhere:Old\""},
        {{"single-copies", home, "--volumes", "Disk A,disk a"}, 1, "at least two volumes"},
        {{"duplicates"}, 2, "usage: quarnel-cli duplicates"},
        {{"duplicates", home, "--by", "size"}, 2, "usage: quarnel-cli duplicates"},
        {{"duplicates", home, "--volumes"}, 2, "usage: quarnel-cli duplicates"},
        {{"duplicates", home, "--fast"}, 2, "usage: quarnel-cli duplicates"},
        {{"single-copies", home, "--volumes", "Disk A"}, 2, "usage: quarnel-cli single-copies"},
        {{"single-copies", "--volumes", "Disk A,Disk B"}, 2, "usage: quarnel-cli single-copies"},
    };
    for (const Case& test : cases)
    {
        const ProgramRun run = Run(test.arguments);
        // The last argument labels a failing case in the test output.
        EXPECT_EQ(run.status, test.status) << test.arguments.back() << ": " << run.err;
        EXPECT_NE(run.err.find(test.error), std::string::npos) << run.err;
        // A refusal writes nothing to standard output.
        EXPECT_EQ(run.out, "");
    }
    // --help succeeds and documents the CATALOG:VOLUME form on standard output.
    const ProgramRun help = Run({"duplicates", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("CATALOG:VOLUME"), std::string::npos);
}
