/*
 * GoogleTest cases that run the command-line program as a child through a shell and check its
 * output and exit status for the new and catalogs commands. ManagerFixture supplies the program
 * folder _m_Program, the plain folder _m_Folder and the master database template that is copied
 * into the program folder.
 */
#include "tests/actions/ManagerFixture.h"
#include "tests/support/CatalogFile.h"
#include "tests/support/SQLiteFile.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{
// Runs quarnel-cli with the arguments (already quoted), standard error
// folded into the output; returns the output and the exit status.
std::pair<std::string, int> RunCli(const std::string& arguments)
{
    // printf adds a newline and the shell's $? after the program's output, so the last line holds
    // the exit status, which rfind splits off. For example, output ok with status 1 arrives as ok,
    // newline, 1 and gives {"ok", 1}.
    std::string output =
        CommandOutput(ShellQuoted(QUARNEL_CLI) + " " + arguments + " 2>&1; printf '\\n%d' $?");
    const std::string::size_type end = output.rfind('\n');
    const int status = std::stoi(output.substr(end + 1));
    output.erase(end);
    return {output, status};
}
} // namespace

class CliCatalogCommandsTest : public ManagerFixture
{
};

TEST_F(CliCatalogCommandsTest, NewCreatesAndRegistersThenCatalogsListsThem)
{
    // The copied master.db3 is the settings database the program reads through --program-folder.
    std::filesystem::copy_file(_m_MasterPath, _m_Program + "master.db3");
    const std::string program = " --program-folder " + ShellQuoted(_m_Program);
    const std::string file = InFolder("Ä 'quoted' \"file\".qnc");
    // A file name with a non-ASCII letter and both kinds of quote, and a name with spaces, check
    // that the arguments arrive unaltered.
    auto [output, status] =
        RunCli("new " + ShellQuoted(file) + " ' Zeta ' --comment 'a note'" + program);
    EXPECT_EQ(status, 0) << output;
    std::tie(output, status) = RunCli("new ./cats/a.qnc Alpha" + program);
    EXPECT_EQ(status, 0) << output;
    // The relative path lands under the program folder, yet catalogs lists it as it was given.
    EXPECT_TRUE(std::filesystem::exists(_m_Program + "cats/a.qnc"));
    EXPECT_EQ(StatusName(file), " Zeta ");

    std::tie(output, status) = RunCli("catalogs" + program);
    EXPECT_EQ(status, 0);
    // The listing shows each name, a tab and the path, with Zeta's surrounding spaces gone, while
    // StatusName still reads them from the file.
    EXPECT_EQ(output, "Alpha\t./cats/a.qnc\nZeta\t" + file + "\n");
}

TEST_F(CliCatalogCommandsTest, RefusalsPrintTheMessageAndFail)
{
    const std::string withMaster = " --program-folder " + ShellQuoted(_m_Program);
    std::filesystem::copy_file(_m_MasterPath, _m_Program + "master.db3");
    auto [output, status] = RunCli("new " + ShellQuoted(InFolder("a.qnc")) + " A" + withMaster);
    ASSERT_EQ(status, 0) << output;

    std::tie(output, status) = RunCli("new " + ShellQuoted(InFolder("b.qnc")) + " A" + withMaster);
    // A duplicate name fails with status 1, prints the message on the combined output and leaves
    // no file behind.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(output, "ERROR: Catalog name already exists!\n");
    EXPECT_FALSE(std::filesystem::exists(InFolder("b.qnc")));

    std::tie(output, status) = RunCli("new onlyone" + withMaster);
    // Too few arguments is a usage error, status 2.
    EXPECT_EQ(status, 2);
    // A folder without master.db3.
    std::tie(output, status) = RunCli("catalogs --program-folder " + ShellQuoted(_m_Folder));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(output, "ERROR: [TalSQLiteDatabase::Open] unable to open database file\n");
}
