// quarnel-cli import --checksums, update and verify run as the user runs them.
#include "tests/import/ImportFixture.h"
#include "tests/support/CatalogFile.h"
#include "tests/support/ShellRun.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace
{
ShellRun Cli(const std::string& arguments)
{
    return Shell(ShellQuoted(QUARNEL_CLI) + " " + arguments);
}

// Runs import with --checksums, then verify, update and the refusals in one sequence, because each
// step depends on the catalog the previous one left.
TEST(QuarnelCliVerify, ChecksumsFromImportToVerifyAndExitStatuses)
{
    ImportFixture fixture;
    fixture.MakeFile("a.txt", 100);
    fixture.MakeFile("sub/b.bin", 5000);
    fixture.MakeFile("sub/empty", 0);
    std::filesystem::create_symlink("a.txt", fixture.Tree() + "/link");
    const std::string catalog = ShellQuoted(fixture.CatalogPath);
    const std::string tree = ShellQuoted(fixture.Tree());

    ShellRun run = Cli("import " + catalog + " " + tree + " --name Disk --checksums");
    ASSERT_EQ(run.status, 0) << run.output;
    // There are three rows for the three regular files, so the symbolic link gets none. Their
    // contents differ, so the three values are distinct.
    EXPECT_EQ(fixture.Row("select count(*), count(distinct Value) from Checksums1"), "3|3");
    // xxhsum -H2 prints the 128-bit XXH3 hash as 32 hex digits before the file name. That hex text
    // is what the catalog must store for a.txt, which is filed under Name 'a'.
    const std::string expected =
        Shell("{ xxhsum -H2 " + tree + "/a.txt 2>/dev/null; }").output.substr(0, 32);
    EXPECT_EQ(fixture.Row("select c.Value from Checksums1 c join Files1 f on f.Id = c.Id "
                          "where f.Name = 'a'"),
              expected);

    run = Cli("verify " + catalog + " Disk");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("No differences: 0 missing"), std::string::npos) << run.output;

    // A byte changed behind the same size and time.
    const std::string b = ShellQuoted(fixture.Tree() + "/sub/b.bin");
    // The file's times are copied to ref, the byte at offset 2500 of the 5000 is overwritten with
    // y, and the times are copied back. Size and time stay the same, so only the checksum can show
    // the change.
    ASSERT_EQ(Shell("touch -r " + b + " " + ShellQuoted(fixture.Dir.File("ref")) +
                    " && printf y | dd of=" + b + " bs=1 seek=2500 conv=notrunc status=none" +
                    " && touch -r " + ShellQuoted(fixture.Dir.File("ref")) + " " + b)
                  .status,
              0);
    run = Cli("verify " + catalog + " Disk");
    // Status 1 reports a difference. The line gives the kind of change and the path relative to
    // the volume's root.
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("\ncontent changed\tsub/b.bin\n"), std::string::npos) << run.output;

    // An update keeps the volume's checksums unless told otherwise.
    run = Cli("update " + catalog + " Disk");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(fixture.Row("select count(*) from Checksums1"), "3");
    run = Cli("update " + catalog + " Disk --no-checksums");
    ASSERT_EQ(run.status, 0) << run.output;
    // --no-checksums leaves no Checksums table at all, and verify then succeeds while saying that
    // contents were not compared.
    EXPECT_EQ(fixture.Row("select count(*) from sqlite_master where name like 'Checksums%'"), "0");
    run = Cli("verify " + catalog + " Disk");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("The volume has no checksums: contents were not compared.\n"),
              std::string::npos)
        << run.output;

    // Refusals and wrong command lines.
    run = Cli("verify " + catalog + " Disk --from " + ShellQuoted(fixture.Dir.File("unplugged")));
    // A --from folder that does not exist is refused with status 1, as is an unknown volume. A
    // missing argument or an unknown option is a wrong command line, with status 2.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("The folder of volume \"Disk\" is not there"), std::string::npos)
        << run.output;
    EXPECT_EQ(Cli("verify " + catalog + " Nothing").status, 1);
    EXPECT_EQ(Cli("verify " + catalog).status, 2);
    EXPECT_EQ(Cli("verify " + catalog + " Disk --bogus").status, 2);
    run = Cli("verify --help");
    EXPECT_EQ(run.status, 0);
    // rfind from position 0 matches only at the start, so the help text must begin with the usage
    // line.
    EXPECT_EQ(run.output.rfind("usage: quarnel-cli verify CATALOG VOLUME", 0), 0u) << run.output;
    EXPECT_NE(Cli("import --help").output.find("--checksums"), std::string::npos);
}
} // namespace
