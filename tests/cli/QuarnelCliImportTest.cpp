/*
 * Drives quarnel-cli through shell command lines for import, update, verify, list and help. The
 * results are read back from the catalog with ImportFixture's Row and Dump. Volume counts are
 * compared with what find reports for the same tree. Interrupts, signals, file-handle exhaustion
 * and bad arguments are checked to end with the right status and message while Dump stays as it
 * was before the run. Import options stored in a master.db3 under --program-folder set the
 * defaults that command-line switches override. Archives stored at import are then listed by the
 * list command.
 */
#include "tests/import/ImportFixture.h"
#include "tests/support/CatalogFile.h"
#include "tests/support/DeepTree.h"
#include "tests/support/MasterDatabase.h"
#include "tests/support/ScratchMount.h"
#include "tests/support/ShellRun.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zlib.h>

namespace
{
// The argument string goes to the shell as it is, so callers must quote paths with ShellQuoted
// themselves. Only the program path is quoted here.
ShellRun Cli(const std::string& arguments)
{
    return Shell(ShellQuoted(QUARNEL_CLI) + " " + arguments);
}

// Folders, files (links and other non-folders included) and their bytes below a tree, by find.
std::string FindTotals(const std::string& tree)
{
    // Gives "folders|files|bytes" in the same form as Row. -mindepth 1 leaves the tree itself out,
    // and ! -type d counts links and pipes as files without following them. Each number goes
    // through stoll to drop wc's newline, and awk's s+0 prints 0 when there are no files.
    const std::string q = ShellQuoted(tree);
    const ShellRun folders = Shell("find " + q + " -mindepth 1 -type d | wc -l");
    const ShellRun files = Shell("find " + q + " -mindepth 1 ! -type d | wc -l");
    const ShellRun bytes = Shell(
        "find " + q + " -mindepth 1 ! -type d -printf '%s\\n' | awk '{s+=$1} END {print s+0}'");
    auto number = [](const std::string& text) { return std::to_string(std::stoll(text)); };
    return number(folders.output) + "|" + number(files.output) + "|" + number(bytes.output);
}
// A stored description's text (up to its zero byte), inflated by zlib itself; "" when none.
std::string DescriptionText(const std::string& file, const std::string& sql)
{
    // Opens read-only. A missing row, a NULL or non-blob value, or a failed inflate all leave text
    // empty.
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) == SQLITE_BLOB)
    {
        // The output buffer is 64 KiB. A description that inflates past that makes uncompress
        // fail, which returns "".
        std::string out(1 << 16, '\0');
        uLongf size = out.size();
        if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                       static_cast<const Bytef*>(sqlite3_column_blob(statement, 0)),
                       static_cast<uLong>(sqlite3_column_bytes(statement, 0))) == Z_OK)
            text = out.substr(0, std::min<std::size_t>(size, out.find('\0')));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return text;
}
} // namespace

TEST(QuarnelCliImport, CountsMatchFindOnARealTree)
{
    const std::string tree = "/usr/share/doc";
    if (!std::filesystem::is_directory(tree))
        GTEST_SKIP() << tree << " is missing";
    ImportFixture fixture;
    const ShellRun run = Cli("import " + ShellQuoted(fixture.CatalogPath) + " " + tree);
    ASSERT_EQ(run.status, 0) << run.output;
    // The volume's folder, file and byte counts must equal find's counts on the same tree.
    EXPECT_EQ(fixture.Row("select FoldersCount, FilesCount, Size from Volumes"), FindTotals(tree));
    // The volume name is the folder's last component, and the path gets a trailing slash.
    EXPECT_EQ(fixture.Row("select Name, Path from Volumes"), "doc|/usr/share/doc/");
    EXPECT_NE(run.output.find("doc: "), std::string::npos) << run.output;
}

TEST(QuarnelCliImport, CountsMatchFindWithLinksPipesAndHiddenEntries)
{
    ImportFixture fixture;
    // The tree holds a hidden folder, a name with a space, an empty folder, a folder link back to
    // the tree's top (a loop if followed), a file link and a named pipe.
    fixture.MakeFile(".hidden/a", 3);
    fixture.MakeFile("b/c d/e.txt", 12);
    fixture.MakeFolder("empty");
    std::filesystem::create_directory_symlink(fixture.Tree(), fixture.Tree() + "/b/loop");
    std::filesystem::create_symlink("c d/e.txt", fixture.Tree() + "/b/file-link");
    mkfifo((fixture.Tree() + "/pipe").c_str(), 0600);

    // The trailing slash on the folder argument is not doubled in the stored path, and the comment
    // is stored trimmed.
    const ShellRun run =
        Cli("import " + ShellQuoted(fixture.CatalogPath) + " " + ShellQuoted(fixture.Tree() + "/") +
            " --name 'Mixed' --comment ' note '");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(fixture.Row("select FoldersCount, FilesCount, Size from Volumes"),
              FindTotals(fixture.Tree()));
    EXPECT_EQ(fixture.Row("select Name, Comment, Path from Volumes"),
              "Mixed|note|" + fixture.Tree() + "/");
}

// Ctrl+C while the walk runs ahead of the writes: exit 1 with the message,
// and the catalog as it was.
TEST(QuarnelCliImport, InterruptDuringTheWalkLeavesTheCatalogAsItWas)
{
    ImportFixture fixture;
    // 30000 empty files spread over d0 to d299, 100 each, make the walk long enough to interrupt.
    for (int i = 0; i < 30000; ++i)
        fixture.MakeFile("d" + std::to_string(i % 300) + "/f" + std::to_string(i), 0);
    const std::string before = fixture.Dump();
    // The interrupt goes as soon as the program catches it (its SigCgt mask has
    // SIGINT's bit), so it lands in the count or the walk, not before them.
    const ShellRun run = Shell(
        ShellQuoted(QUARNEL_CLI) + " import " + ShellQuoted(fixture.CatalogPath) + " " +
        ShellQuoted(fixture.Tree()) +
        " --name Interrupted --no-descriptions 2>&1 & pid=$!; "
        "while kill -0 $pid 2>/dev/null && "
        "! grep -q '^SigCgt:.*[2367abef]$' /proc/$pid/status 2>/dev/null; do sleep 0.005; done; "
        "kill -INT $pid 2>/dev/null; wait $pid");
    // On a busy machine the import may end first: then it says so, or the
    // interrupt, arriving after the import let it go, ends the program (130).
    if (run.output.find("Volume created!") != std::string::npos || run.status == 130)
        GTEST_SKIP() << "the import finished before the interrupt";
    // 130 is 128 + SIGINT, so any other ending must be the program's own status 1.
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("Volume not created!"), std::string::npos) << run.output;
    EXPECT_EQ(fixture.Dump(), before);
}

// Too few file handles for a deep tree: the failing listing is named and
// nothing is written.
TEST(QuarnelCliImport, RunningOutOfFileHandlesIsReported)
{
    ImportFixture fixture;
    std::string deep = "d";
    // 61 nested "d" folders plus a one-byte file at the bottom.
    for (int i = 0; i < 60; ++i)
        deep += "/d";
    fixture.MakeFile(deep + "/last", 1);
    const std::string before = fixture.Dump();
    // ulimit lowers the limit in the shell, and exec hands that limit straight to the program.
    const ShellRun run = Shell("ulimit -n 20 && exec " + ShellQuoted(QUARNEL_CLI) + " import " +
                               ShellQuoted(fixture.CatalogPath) + " " +
                               ShellQuoted(fixture.Tree()) + " --name Starved");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("Can't list " + fixture.Tree() + "/d/d"), std::string::npos)
        << run.output;
    // The message carries the system's error text after the path of the listing that failed.
    EXPECT_NE(run.output.find(": Too many open files"), std::string::npos) << run.output;
    EXPECT_EQ(fixture.Dump(), before);
}

// Paths past 8 KiB: import, update and verify take every folder and file,
// and read every one for its checksum.
TEST(QuarnelCliImport, DeepTreesAreTakenWhole)
{
    ImportFixture fixture;
    // The tree holds 70 folders and 70 files. --checksums makes the import read every file, so no
    // "could not be read" may appear.
    const DeepTree deep(fixture.Tree(), 70, 120);
    const std::string catalog = ShellQuoted(fixture.CatalogPath);
    const ShellRun imported =
        Cli("import " + catalog + " " + ShellQuoted(fixture.Tree()) + " --name Deep --checksums");
    ASSERT_EQ(imported.status, 0) << imported.output;
    EXPECT_NE(imported.output.find("Deep: 70 folders, 70 files, "), std::string::npos)
        << imported.output;
    EXPECT_EQ(imported.output.find("could not be read"), std::string::npos) << imported.output;
    // An update right after the import must find every file unchanged and keep the same totals.
    const ShellRun updated = Cli("update " + catalog + " Deep");
    ASSERT_EQ(updated.status, 0) << updated.output;
    EXPECT_NE(updated.output.find(
                  "Deep: 0 added, 0 removed, 0 changed, 70 unchanged files; 70 folders, 70 files"),
              std::string::npos)
        << updated.output;
    // verify compares all 70 files, each by content, since checksums were stored.
    const ShellRun verified = Cli("verify " + catalog + " Deep");
    EXPECT_EQ(verified.status, 0) << verified.output;
    EXPECT_NE(verified.output.find("No differences: 0 missing, 0 added, 0 changed, 0 content "
                                   "changed, 0 unreadable; 70 files compared, 70 by content."),
              std::string::npos)
        << verified.output;
}

// A tmpfs mounted inside the folder is named and recorded empty, unless
// --cross-file-systems takes it in.
TEST(QuarnelCliImport, OtherFileSystemsAreLeftOutUnlessAsked)
{
    ImportFixture fixture;
    fixture.MakeFile("plain", 1);
    const std::string memory = fixture.MakeFolder("memory");
    // The tmpfs is mounted over the memory folder. Without root the mount fails and the test is
    // skipped with errno's text.
    const ScratchMount mount("tmpfs", memory);
    if (!mount.Mounted())
        GTEST_SKIP() << "mounting needs root: " << std::strerror(errno);
    // Made after mounting, so the file lands on the tmpfs.
    fixture.MakeFile("memory/inside", 2);
    const std::string common =
        "import " + ShellQuoted(fixture.CatalogPath) + " " + ShellQuoted(fixture.Tree());

    const ShellRun staying = Cli(common + " --name V1");
    ASSERT_EQ(staying.status, 0) << staying.output;
    EXPECT_NE(staying.output.find("Other file system not entered: " + memory + " (tmpfs)\n"),
              std::string::npos)
        << staying.output;
    EXPECT_NE(staying.output.find(" seconds; 1 other file system not entered\n"), std::string::npos)
        << staying.output;
    // By default the memory folder is recorded but not entered: 1 folder, the 1-byte plain file, 1
    // byte.
    EXPECT_EQ(fixture.Row("select FoldersCount, FilesCount, Size from Volumes where Name = 'V1'"),
              "1|1|1");

    for (const char* crossing :
         {"--cross-file-systems", "--no-cross-file-systems --cross-file-systems"})
    {
        SCOPED_TRACE(crossing);
        // crossing[2] is 'c' for "--cross-file-systems" and 'n' for "--no-…", giving separate
        // names V2 and V3. The second string checks that the later switch wins.
        const std::string name = crossing[2] == 'c' ? "V2" : "V3";
        const ShellRun run = Cli(common + " --name " + name + " " + crossing);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.find("not entered"), std::string::npos) << run.output;
        // Entered, the tmpfs adds inside: 2 files, 1 + 2 = 3 bytes.
        EXPECT_EQ(fixture.Row("select FoldersCount, FilesCount, Size from Volumes where Name = '" +
                              name + "'"),
                  "1|2|3");
    }
    const ShellRun help = Cli("import --help");
    EXPECT_NE(help.output.find("--cross-file-systems"), std::string::npos);
    EXPECT_NE(help.output.find("--no-cross-file-systems"), std::string::npos);
}

TEST(QuarnelCliImport, RelativeFolderIsRecordedAbsolute)
{
    ImportFixture fixture;
    fixture.MakeFile("x", 1);
    // Both the catalog and the folder are given relative to the tree, and the path is stored
    // absolute.
    const ShellRun run = Shell("cd " + ShellQuoted(fixture.Tree()) + " && " +
                               ShellQuoted(QUARNEL_CLI) + " import ../catalog.qnc . --name Here");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(fixture.Row("select Path, FilesCount from Volumes"), fixture.Tree() + "/|1");
}

TEST(QuarnelCliImport, FailuresExitNonZeroWithTheMessage)
{
    ImportFixture fixture;
    // This import creates "Once", so the cases below can collide with it.
    ASSERT_EQ(Cli("import " + ShellQuoted(fixture.CatalogPath) + " " + ShellQuoted(fixture.Tree()) +
                  " --name Once")
                  .status,
              0);
    struct Case
    {
        std::string arguments;
        int status;
        std::string message;
    };
    const std::string catalog = ShellQuoted(fixture.CatalogPath);
    const std::string tree = ShellQuoted(fixture.Tree());
    // "ONCE" collides with "Once", so names compare regardless of case. A name of spaces counts as
    // no name. A missing folder, a missing catalog, a missing folder argument and an unknown
    // switch are also refused. In the last case --name is given twice and the later "Once" is the
    // one taken. There the catalog path runs through tree/.. and the folder is the one holding the
    // catalog.
    const Case cases[] = {
        {"import " + catalog + " " + tree + " --name ONCE", 1, "Volume name already exists!"},
        {"import " + catalog + " " + tree + " --name '  '", 1, "No volume name!"},
        {"import " + ShellQuoted(fixture.Dir.File("none.qnc")) + " " + tree, 1,
         "catalog not found"},
        {"import " + catalog + " " + ShellQuoted(fixture.Dir.File("nowhere")), 1, "not a folder"},
        {"import " + catalog, 2, "usage:"},
        {"import " + catalog + " " + tree + " --bogus", 2, "usage:"},
        {"import " + ShellQuoted(fixture.Dir.File("tree/../" + std::string("catalog.qnc"))) + " " +
             ShellQuoted(fixture.Dir.Path().string()) + " --name Twice --name Once",
         1, "Volume name already exists!"},
    };
    // Taken after the first import. No failing case may change it.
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
    // SQLite opens an empty file as an empty database, so the error comes from the missing Volumes
    // table.
    const std::string plain = fixture.Dir.Write("plain.qnc", "");
    const ShellRun run = Cli("import " + ShellQuoted(plain) + " " + ShellQuoted(fixture.Tree()));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("no such table: Volumes"), std::string::npos) << run.output;
}

TEST(QuarnelCliImport, SwitchesChangeTheStoredOptions)
{
    ImportFixture fixture;
    TempDir program;
    // The import reads this copy through --program-folder, so the stored options below become its
    // defaults.
    const std::string master = CopyMasterDatabase(program);
    // Stored: text off, three lines of HTML, everything else on.
    RunSQL(master, "update Configuration set Value = 'ImageDescription=1,ImageThumbnail=1,"
                   "ImageThumbnailSize=128,MediaDescription=1,MediaThumbnail=1,"
                   "MediaThumbnailCount=5,MediaThumbnailSize=128,TextDescription=0,TextLines=10,"
                   "PdfDescription=1,AppVersion=1,HtmlDescription=1,HtmlLines=15,"
                   "ArchiveComment=1,ZipArchive=1,RarArchive=1,IsoArchive=1,TarArchive=1' "
                   "where Key = 'ImportOptions'");
    {
        // The temporary stream is closed at the end of its statement, before zip reads the file.
        std::ofstream(fixture.Tree() + "/notes.txt") << "one\ntwo\nthree\n";
    }
    ASSERT_EQ(Shell("cd " + ShellQuoted(fixture.Tree()) + " && zip -q pack.zip notes.txt").status,
              0);
    const std::string common = "import " + ShellQuoted(fixture.CatalogPath) + " " +
                               ShellQuoted(fixture.Tree()) + " --program-folder " +
                               ShellQuoted(program.Path().string()) + " --name ";

    struct Case
    {
        std::string switches;
        std::string notes; // FileType and the description of notes.txt
        std::string entries;
    };
    const Case cases[] = {
        {"", "0|", "1"},
        {"--text", "5|one\ntwo\nthree\n", "1"},
        {"--text --text-lines 1 --no-archives", "5|one\n", "0"},
        {"--no-descriptions --zip --archives", "0|", "1"},
        {"--no-descriptions", "0|", "0"},
    };
    // Each import adds one volume, and the nth one's tables are read as Files n and Archives n.
    int volume = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.switches);
        const std::string id = std::to_string(++volume);
        const ShellRun run = Cli(common + "V" + id + " " + c.switches);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(fixture.Row("select FileType from Files" + id + " where Name = 'notes'") + "|" +
                      DescriptionText(fixture.CatalogPath,
                                      "select Comment from Files" + id + " where Name = 'notes'"),
                  c.notes);
        EXPECT_EQ(fixture.Row("select count(*) from Archives" + id), c.entries);
    }
}

TEST(QuarnelCliImport, AnEarlierSettingsDatabaseGainsTheNewArchiveKindsAndTheirSwitch)
{
    ImportFixture fixture;
    TempDir program;
    const std::string master = CopyMasterDatabase(program);
    // master.db3 as an earlier build wrote it: no list of ours, TAR only gzip and bzip2.
    RunSQL(master, "delete from Configuration where Key in ('KnownOtherArchiveExt', "
                   "'ImportOptionsExtra'); update Configuration set Value = "
                   "'tar,tgz,gz,tbz,tbz2,tb2,bz2' where Key = 'KnownTarExt'");
    {
        std::ofstream(fixture.Tree() + "/notes.txt") << "one\n";
    }
    const std::string tree = ShellQuoted(fixture.Tree());
    ASSERT_EQ(Shell("cd " + tree +
                    " && tar -cJf pack.tar.xz notes.txt && find notes.txt | cpio "
                    "--quiet -o -H newc > pack.cpio")
                  .status,
              0);
    const std::string common = "import " + ShellQuoted(fixture.CatalogPath) + " " + tree +
                               " --program-folder " + ShellQuoted(program.Path().string()) +
                               " --name ";
    // Entries stored for the .tar.xz and for the .cpio.
    const auto listed = [&](const std::string& id)
    {
        return fixture.Row("select count(*) from Archives" + id + " a join Files" + id +
                           " f on f.Id = a.ArchiveId where f.Ext = 'xz'") +
               "|" +
               fixture.Row("select count(*) from Archives" + id + " a join Files" + id +
                           " f on f.Id = a.ArchiveId where f.Ext = 'cpio'");
    };
    // The first run, with default options, lists both archives. It also writes OtherArchive=1 and
    // adds xz to the tar extensions in master.db3.
    ASSERT_EQ(Cli(common + "V1").status, 0);
    EXPECT_EQ(listed("1"), "1|1");
    EXPECT_EQ(ReadRow(master, "select Value from Configuration where Key = 'ImportOptionsExtra'"),
              "OtherArchive=1");
    EXPECT_NE(
        ReadRow(master, "select Value from Configuration where Key = 'KnownTarExt'").find(",xz,"),
        std::string::npos);

    // The switch leaves out the cpio only. Storing OtherArchive=0 does the same by default, and
    // --other-archives overrides it.
    ASSERT_EQ(Cli(common + "V2 --no-other-archives").status, 0);
    EXPECT_EQ(listed("2"), "1|0");
    RunSQL(master, "update Configuration set Value = 'OtherArchive=0' "
                   "where Key = 'ImportOptionsExtra'");
    ASSERT_EQ(Cli(common + "V3").status, 0);
    EXPECT_EQ(listed("3"), "1|0");
    ASSERT_EQ(Cli(common + "V4 --other-archives").status, 0);
    EXPECT_EQ(listed("4"), "1|1");
    // After --no-descriptions, --archives with --other-archives brings back only the cpio's
    // entries.
    ASSERT_EQ(Cli(common + "V5 --no-descriptions --archives --other-archives").status, 0);
    EXPECT_EQ(listed("5"), "0|1");
}

TEST(QuarnelCliImport, WrongNumbersAreRefusedBeforeAnythingIsWritten)
{
    ImportFixture fixture;
    const std::string before = fixture.Dump();
    // Each is refused with status 2 before the catalog changes: a zero frame count, an
    // out-of-range thumbnail size, a non-number, and a switch with no value.
    for (const char* wrong :
         {"--frames 0", "--thumbnail-size 481", "--text-lines x", "--html-lines"})
    {
        SCOPED_TRACE(wrong);
        const ShellRun run = Cli("import " + ShellQuoted(fixture.CatalogPath) + " " +
                                 ShellQuoted(fixture.Tree()) + " " + wrong);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.output.find("takes a number from"), std::string::npos) << run.output;
    }
    EXPECT_EQ(fixture.Dump(), before);
}

TEST(QuarnelCli, HelpOnEveryCommand)
{
    for (const char* command : {"new", "catalogs", "import", "list", "search"})
    {
        SCOPED_TRACE(command);
        const ShellRun run = Cli(std::string(command) + " --help");
        EXPECT_EQ(run.status, 0);
        // rfind with position 0 succeeds only when the usage line starts the output.
        EXPECT_EQ(run.output.rfind(std::string("usage: quarnel-cli ") + command, 0), 0u)
            << run.output;
    }
    const ShellRun import = Cli("import -h");
    EXPECT_NE(import.output.find("--no-images"), std::string::npos);
    EXPECT_NE(import.output.find("--thumbnail-size N"), std::string::npos);
    for (const char* overview : {"--help", "help"})
    {
        const ShellRun run = Cli(overview);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.output.find("COMMAND --help"), std::string::npos);
    }
    // No command at all and an unknown command are both usage errors.
    EXPECT_EQ(Cli("").status, 2);
    EXPECT_EQ(Cli("bogus").status, 2);
}

TEST(QuarnelCliImport, ListGoesIntoTheArchivesTheImportStored)
{
    ImportFixture fixture;
    // One shell line makes docs/a.txt (5 bytes) and docs/deep/b.c and packs docs into five archive
    // kinds. It uses 7zz, or 7z when that fails.
    ASSERT_EQ(
        Shell("mkdir -p " + ShellQuoted(fixture.Dir.File("src/docs/deep")) + " && cd " +
              ShellQuoted(fixture.Dir.File("src")) +
              " && printf 12345 > docs/a.txt && printf 1 > docs/deep/b.c && "
              "mkdir -p " +
              ShellQuoted(fixture.Tree() + "/Archives") + " && zip -qr " +
              ShellQuoted(fixture.Tree() + "/Archives/pack.zip") + " docs && tar -cjf " +
              ShellQuoted(fixture.Tree() + "/Archives/pack.tar.bz2") + " docs && tar --zstd -cf " +
              ShellQuoted(fixture.Tree() + "/Archives/pack.tar.zst") +
              " docs && (7zz a -bd -bso0 " + ShellQuoted(fixture.Tree() + "/Archives/pack.7z") +
              " docs || 7z a -bd -bso0 " + ShellQuoted(fixture.Tree() + "/Archives/pack.7z") +
              " docs) && find docs | cpio --quiet -o -H newc > " +
              ShellQuoted(fixture.Tree() + "/Archives/pack.cpio"))
            .status,
        0);
    ASSERT_EQ(Cli("import " + ShellQuoted(fixture.CatalogPath) + " " + ShellQuoted(fixture.Tree()) +
                  " --name Disk")
                  .status,
              0);
    for (const char* archive : {"pack.zip", "pack.tar.bz2", "pack.tar.zst", "pack.7z", "pack.cpio"})
    {
        SCOPED_TRACE(archive);
        // The archive name is used as one more folder in the list path.
        const std::string list = "list " + ShellQuoted(fixture.CatalogPath) + " Disk Archives/";
        // Standard error (the counts) comes along: "1 folder loaded...".
        const ShellRun top = Cli(list + archive);
        EXPECT_EQ(top.status, 0) << top.output;
        EXPECT_NE(top.output.find("\ndocs\t<DIR>"), std::string::npos) << top.output;
        const ShellRun inside = Cli(list + archive + "/docs");
        EXPECT_EQ(inside.status, 0) << inside.output;
        EXPECT_NE(inside.output.find("1 folder and 1 file"), std::string::npos) << inside.output;
        // The folder first, then the file with its extension and size.
        EXPECT_NE(inside.output.find("\ndeep\t<DIR>\t\t"), std::string::npos) << inside.output;
        // a.txt's line must come after the deep folder's line.
        EXPECT_GT(inside.output.find("\na\ttxt\t5\t"), inside.output.find("\ndeep\t"));
    }
}

// SIGINT or SIGTERM while a helper lists an archive on which libarchive loops
// for ever: the import ends at once as at any other time, and takes the
// helper with it.
TEST(QuarnelCliImport, SignalWhileAnArchiveIsListedEndsTheImportAndItsHelper)
{
    // Each signal gets a fresh fixture and catalog.
    for (const char* signal : {"INT", "TERM"})
    {
        SCOPED_TRACE(signal);
        ImportFixture fixture;
        std::filesystem::copy_file(std::string(QUARNEL_FIXTURES) +
                                       "/untrusted/read_format_xar_doublelink.xar",
                                   fixture.Tree() + "/loop.xar");
        const std::string before = fixture.Dump();
        // The signal goes once the program or a child of it has the archive
        // open; a program still there 10 s later is killed.
        const ShellRun run = Shell(
            ShellQuoted(QUARNEL_CLI) + " import " + ShellQuoted(fixture.CatalogPath) + " " +
            ShellQuoted(fixture.Tree()) +
            " --name Looping 2>&1 & pid=$!; reader=; "
            "while kill -0 $pid 2>/dev/null && [ -z \"$reader\" ]; do "
            "for process in $pid $(pgrep -P $pid); do "
            "ls -l /proc/$process/fd 2>/dev/null | grep -q loop.xar && reader=$process; done; "
            "sleep 0.01; done; "
            "kill -" +
            std::string(signal) +
            " $pid; for i in $(seq 1000); do kill -0 $pid 2>/dev/null || break; sleep 0.01; done; "
            "kill -0 $pid 2>/dev/null && echo 'still running' && kill -KILL $pid; "
            "wait $pid; status=$?; "
            "[ \"$reader\" != $pid ] && kill -0 $reader 2>/dev/null && echo 'helper left'; "
            "exit $status");
        // The program must end on the signal with status 1, leave no helper behind and leave the
        // catalog as it was.
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("Volume not created!"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("still running"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("helper left"), std::string::npos) << run.output;
        EXPECT_EQ(fixture.Dump(), before);
    }
}
