#include "tests/import/ImportFixture.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace
{
struct ShellRun
{
    int status = -1;
    std::string output; // standard output and error together
};

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ShellRun Shell(const std::string& command)
{
    ShellRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, got);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ShellRun Cli(const std::string& arguments)
{
    return Shell(Quoted(QUARNEL_CLI) + " " + arguments);
}

// Folders, files (links and other non-folders included) and their bytes below a tree, by find.
std::string FindTotals(const std::string& tree)
{
    const std::string q = Quoted(tree);
    const ShellRun folders = Shell("find " + q + " -mindepth 1 -type d | wc -l");
    const ShellRun files = Shell("find " + q + " -mindepth 1 ! -type d | wc -l");
    const ShellRun bytes = Shell(
        "find " + q + " -mindepth 1 ! -type d -printf '%s\\n' | awk '{s+=$1} END {print s+0}'");
    auto number = [](const std::string& text) { return std::to_string(std::stoll(text)); };
    return number(folders.output) + "|" + number(files.output) + "|" + number(bytes.output);
}
} // namespace

TEST(QuarnelCliImport, CountsMatchFindOnARealTree)
{
    const std::string tree = "/usr/share/doc";
    if (!std::filesystem::is_directory(tree))
        GTEST_SKIP() << tree << " is missing";
    ImportFixture fixture;
    const ShellRun run = Cli("import " + Quoted(fixture.CatalogPath) + " " + tree);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(fixture.Row("select FoldersCount, FilesCount, Size from Volumes"), FindTotals(tree));
    EXPECT_EQ(fixture.Row("select Name, Path from Volumes"), "doc|/usr/share/doc/");
    EXPECT_NE(run.output.find("doc: "), std::string::npos) << run.output;
}

TEST(QuarnelCliImport, CountsMatchFindWithLinksPipesAndHiddenEntries)
{
    ImportFixture fixture;
    fixture.MakeFile(".hidden/a", 3);
    fixture.MakeFile("b/c d/e.txt", 12);
    fixture.MakeFolder("empty");
    std::filesystem::create_directory_symlink(fixture.Tree(), fixture.Tree() + "/b/loop");
    std::filesystem::create_symlink("c d/e.txt", fixture.Tree() + "/b/file-link");
    mkfifo((fixture.Tree() + "/pipe").c_str(), 0600);

    const ShellRun run = Cli("import " + Quoted(fixture.CatalogPath) + " " +
                             Quoted(fixture.Tree() + "/") + " --name 'Mixed' --comment ' note '");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(fixture.Row("select FoldersCount, FilesCount, Size from Volumes"),
              FindTotals(fixture.Tree()));
    EXPECT_EQ(fixture.Row("select Name, Comment, Path from Volumes"),
              "Mixed|note|" + fixture.Tree() + "/");
}

TEST(QuarnelCliImport, RelativeFolderIsRecordedAbsolute)
{
    ImportFixture fixture;
    fixture.MakeFile("x", 1);
    const ShellRun run = Shell("cd " + Quoted(fixture.Tree()) + " && " + Quoted(QUARNEL_CLI) +
                               " import ../catalog.qnc . --name Here");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(fixture.Row("select Path, FilesCount from Volumes"), fixture.Tree() + "/|1");
}

TEST(QuarnelCliImport, FailuresExitNonZeroWithTheMessage)
{
    ImportFixture fixture;
    ASSERT_EQ(
        Cli("import " + Quoted(fixture.CatalogPath) + " " + Quoted(fixture.Tree()) + " --name Once")
            .status,
        0);
    struct Case
    {
        std::string arguments;
        int status;
        std::string message;
    };
    const std::string catalog = Quoted(fixture.CatalogPath);
    const std::string tree = Quoted(fixture.Tree());
    const Case cases[] = {
        {"import " + catalog + " " + tree + " --name ONCE", 1, "Volume name already exists!"},
        {"import " + catalog + " " + tree + " --name '  '", 1, "No volume name!"},
        {"import " + Quoted(fixture.Dir.File("none.qnc")) + " " + tree, 1, "catalog not found"},
        {"import " + catalog + " " + Quoted(fixture.Dir.File("nowhere")), 1, "not a folder"},
        {"import " + catalog, 2, "usage:"},
        {"import " + catalog + " " + tree + " --bogus", 2, "usage:"},
        {"import " + Quoted(fixture.Dir.File("tree/../" + std::string("catalog.qnc"))) + " " +
             Quoted(fixture.Dir.Path().string()) + " --name Twice --name Once",
         1, "Volume name already exists!"},
    };
    const std::string before = fixture.Dump();
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.arguments);
        const ShellRun run = Cli(item.arguments);
        EXPECT_EQ(run.status, item.status);
        EXPECT_NE(run.output.find(item.message), std::string::npos) << run.output;
    }
    EXPECT_EQ(fixture.Dump(), before);
}

TEST(QuarnelCliImport, NotACatalogIsReported)
{
    ImportFixture fixture;
    const std::string plain = fixture.Dir.Write("plain.qnc", "");
    const ShellRun run = Cli("import " + Quoted(plain) + " " + Quoted(fixture.Tree()));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("no such table: Volumes"), std::string::npos) << run.output;
}
