/*
 * Tests the description pipeline that the volume scanner calls during an import. The tests cover
 * which description class a file name gets under the import options and extension lists, what
 * compressed text each describer stores in the catalog's Comment column and with which FileType,
 * and how ZIP, RAR, ISO, TAR, 7z and cpio entries are listed into the Archives tables. The fixture
 * builds a tree of real files, many made with shell tools, and each Import call runs a fresh
 * pipeline and scanner over it. Results are read back through the fixture or through bare SQLite
 * and zlib. Observer callbacks fire at event passes, where tests install temporary triggers or
 * request a stop to drive the rollback, stop and helper time-out paths.
 */
#include "import/TalDescriptionPipeline.h"

#include "core/DateTimeValue.h"
#include "import/TalArchiveLister.h"
#include "import/TalVolumeScanner.h"
#include "tests/import/ImportFixture.h"
#include "tests/import/RecordingObserver.h"
#include "tests/support/MessageRecorder.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <zlib.h>

namespace
{
using Class = TalDescriptionPipeline::DescriptionClass;
using Outcome = TalVolumeScanner::Outcome;

// Wraps text in single quotes for the shell, so spaces and other shell characters in temporary
// paths stay literal. An embedded quote becomes '\'' (close the quote, add an escaped quote,
// reopen), so it's becomes 'it'\''s'.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void Shell(const std::string& command)
{
    // Output is discarded and only the exit status counts. As a gtest fatal assertion in a void
    // helper, a failure returns from this helper only, and the command text is printed with the
    // failure.
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

// The first column of the first row as bytes, by the bare library; "<null>" for NULL.
std::string Blob(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    // Stays "<no row>" when the statement fails to prepare or yields no row, which keeps that case
    // apart from a NULL column.
    std::string bytes = "<no row>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
    {
        if (sqlite3_column_type(statement, 0) == SQLITE_NULL)
            bytes = "<null>";
        else
            bytes.assign(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                         static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
    }
    // sqlite3_finalize and sqlite3_close accept null handles, so this cleanup also runs when open
    // or prepare failed.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return bytes;
}

// zlib's own inflate, independent of the code that compressed.
std::string Inflate(const std::string& blob)
{
    // The output buffer is fixed at 1 MiB. A description that inflates to more than that, or input
    // such as "<null>" that is not zlib data, makes uncompress fail and yields "<not zlib>".
    std::string out(1 << 20, '\0');
    uLongf size = out.size();
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(blob.data()), blob.size()) != Z_OK)
        return "<not zlib>";
    // uncompress has replaced size with the number of bytes actually written.
    out.resize(size);
    return out;
}

void WriteText(const std::string& path, const std::string& text)
{
    // Creates missing parent folders first, so a path like src/docs/read.me.md can be written in
    // one call.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next step reads or archives it.
    std::ofstream(path, std::ios::binary) << text;
}

void SetWriteTime(const std::string& path, time_t seconds)
{
    // Sets both access and modification time to the same whole second. Archive tools take the
    // modification time into entry headers.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

std::string Decimal(double value)
{
    char buffer[64];
    // %.17g prints enough digits to round-trip a double, so an SQL equality against the stored
    // FileTime compares the exact value.
    std::snprintf(buffer, sizeof(buffer), "%.17g", value);
    return buffer;
}

// On the import's own connection: temporary triggers live there.
void RunSQLOn(TalSQLiteDatabase& database, const std::string& sql)
{
    // The error text from sqlite3_exec goes into the failure message, so a rejected trigger shows
    // why.
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(database.GetHandle(), sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error != nullptr ? error : "");
}

// Runs imports against one ImportFixture catalog and records observer events and messages.
// Options, lists and helper options can be changed between Import calls.
class TalDescriptionPipelineTest : public ::testing::Test
{
  protected:
    // Default stored lists. png sits in both Image and Media, and ogg only in Media, so class
    // precedence can be exercised with real files.
    TalDescriptionPipelineTest()
    {
        lists.SetStored(TalExtensionLists::Image, "jpg,png");
        lists.SetStored(TalExtensionLists::Media, "ogg,png");
        lists.SetStored(TalExtensionLists::App, "exe,dll");
        lists.SetStored(TalExtensionLists::Html, "html,htm");
        lists.SetStored(TalExtensionLists::Text, "txt");
        lists.SetStored(TalExtensionLists::Zip, "zip,jar");
        lists.SetStored(TalExtensionLists::Rar, "rar");
        lists.SetStored(TalExtensionLists::Pdf, "pdf");
        lists.SetStored(TalExtensionLists::Iso, "iso");
        lists.SetStored(TalExtensionLists::Tar, "tar,gz,xz,zst");
        lists.SetStored(TalExtensionLists::OtherArchive, "7z,cpio,deb");
    }

    // Builds a new pipeline from the current options and lists on each call, so a test can change
    // them between imports. scanner_ points at the stack-local scanner only while Import runs, so
    // observer callbacks can call RequestStop and nothing keeps a dangling pointer afterward.
    TalVolumeScanner::Result Import(const std::string& name = "Volume")
    {
        TalDescriptionPipeline pipeline(options, lists);
        if (helperOptions)
            pipeline.SetHelpers(*helperOptions, 1);
        TalVolumeScanner scanner(&fixture.Catalog, &observer, &pipeline);
        scanner_ = &scanner;
        // Each further import in one test adds a new volume whose tables carry the next number, as
        // Files2 and Archives2 in later tests show.
        const auto result = scanner.Import({fixture.Tree(), name, "", 0});
        scanner_ = nullptr;
        return result;
    }

    // Reads only the Files1 table, so it serves the first imported volume. Later volumes are read
    // with Blob and Inflate directly.
    std::string Description(const std::string& where)
    {
        return Inflate(
            Blob(fixture.CatalogPath, "select Comment from Files1 where " + where + " limit 1"));
    }

    // Flattens each recorded message to "TITLE: text", for example "INFO: Volume created!", so the
    // whole message list compares in one expression.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& message : messages.Messages)
            texts.push_back(message.title + ": " + message.text);
        return texts;
    }

    ImportFixture fixture;
    RecordingObserver observer;
    MessageRecorder messages;
    TalImportOptions options;
    TalExtensionLists lists;
    // Null outside Import. Callbacks dereference it only during an import.
    TalVolumeScanner* scanner_ = nullptr;
    // The helpers' own when set, else the defaults.
    std::optional<TalDescribeHelperOptions> helperOptions;
};
} // namespace

// ClassOf walks the classes in a fixed order and returns the first one whose option is on and
// whose list holds the name's key. For example, a.png is in both the Image and Media lists: with
// ImageDescription on it is Image, and with it off it falls to Media. a.zip is in both Rar and
// Zip, so it is Rar unless RarArchive is off. ArchiveComment off turns off both archive classes.
TEST(TalDescriptionPipelineClasses, FirstCheckedClassWhoseListHoldsTheKeyWins)
{
    TalExtensionLists lists;
    lists.SetStored(TalExtensionLists::Image, "jpg,png");
    lists.SetStored(TalExtensionLists::Media, "ogg,png,txt");
    lists.SetStored(TalExtensionLists::Text, "txt");
    lists.SetStored(TalExtensionLists::Rar, "rar,zip");
    lists.SetStored(TalExtensionLists::Zip, "zip,JAR");
    lists.SetStored(TalExtensionLists::Tar, "tar,cpio");
    lists.SetStored(TalExtensionLists::Iso, "iso");
    lists.SetStored(TalExtensionLists::OtherArchive, "7z,deb,cpio");

    struct Case
    {
        const char* name;
        void (*change)(TalImportOptions&);
        Class expected;
    };
    const auto none = [](TalImportOptions&) {};
    // The lambdas have no captures, so they convert to the plain function pointer the Case field
    // holds.
    const Case cases[] = {
        {"PHOTO.JPG", none, Class::Image},
        {"a.png", none, Class::Image},
        {"a.png", [](TalImportOptions& o) { o.ImageDescription = false; }, Class::Media},
        {"a.png", [](TalImportOptions& o) { o.ImageDescription = o.MediaDescription = false; },
         Class::None},
        // Only the thumbnail box off: the description class still applies.
        {"a.png", [](TalImportOptions& o) { o.ImageThumbnail = false; }, Class::Image},
        {"notes.txt", none, Class::Media},
        {"notes.txt", [](TalImportOptions& o) { o.MediaDescription = false; }, Class::Text},
        {"a.zip", none, Class::Rar},
        {"a.zip", [](TalImportOptions& o) { o.RarArchive = false; }, Class::Zip},
        {"a.zip", [](TalImportOptions& o) { o.ArchiveComment = false; }, Class::None},
        {"a.jar", none, Class::None}, // a list entry in capitals never matches
        {"a.tar", none, Class::Tar},
        {"a.tar", [](TalImportOptions& o) { o.TarArchive = false; }, Class::None},
        {"a.iso", none, Class::Iso},
        {"a.7z", none, Class::OtherArchive},
        {"a.deb", [](TalImportOptions& o) { o.OtherArchive = false; }, Class::None},
        {"a.deb", [](TalImportOptions& o) { o.ArchiveComment = false; }, Class::None},
        // Ours comes after the ten: a name in both lists goes to the TAR reader first.
        {"a.cpio", none, Class::Tar},
        {"a.cpio", [](TalImportOptions& o) { o.TarArchive = false; }, Class::OtherArchive},
        {"README", none, Class::None},
        {".txt", none, Class::None},
        {"a.unknown", none, Class::None},
    };
    // Each case starts from default options, so one case's change never carries over into the
    // next.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TalImportOptions options;
        c.change(options);
        // MatchKey derives the key from the name. README has no extension and .txt has only a
        // leading dot, so neither matches any list.
        EXPECT_EQ(
            TalDescriptionPipeline::ClassOf(options, lists, TalExtensionLists::MatchKey(c.name)),
            c.expected);
    }
    // FileTypeOf maps a class to the stored FileType. Iso and OtherArchive share one value, and
    // None maps to 0.
    EXPECT_EQ(TalDescriptionPipeline::FileTypeOf(Class::Pdf), 7);
    EXPECT_EQ(TalDescriptionPipeline::FileTypeOf(Class::Iso), 6);
    EXPECT_EQ(TalDescriptionPipeline::FileTypeOf(Class::OtherArchive), 6);
    EXPECT_EQ(TalDescriptionPipeline::FileTypeOf(Class::Html), 4);
    EXPECT_EQ(TalDescriptionPipeline::FileTypeOf(Class::None), 0);
}

// Each text describer stores zlib-compressed text with a zero terminator and sets its FileType.
// Files that are empty, unlisted, without an extension, or not in their claimed format keep
// FileType 0 and a null Comment.
TEST_F(TalDescriptionPipelineTest, TextDescribersStoreTheirTextWithTheirFileType)
{
    WriteText(fixture.Tree() + "/abc.txt", "abc");
    WriteText(fixture.Tree() + "/empty.txt", "");
    WriteText(fixture.Tree() + "/page.html",
              "<html><head><title>T</title></head><body><p>Hello <b>world</b></p></body></html>");
    WriteText(fixture.Tree() + "/README", "no extension\n");
    WriteText(fixture.Tree() + "/data.unknown", "not in any list\n");
    WriteText(fixture.Tree() + "/fake.pdf", "not a pdf at all");
    std::filesystem::copy_file(std::string(QUARNEL_FIXTURES) + "/describers/groff-letter.pdf",
                               fixture.Tree() + "/letter.pdf");
    std::filesystem::copy_file(std::string(QUARNEL_FIXTURES) + "/describers/zlib1-pe32.dll",
                               fixture.Tree() + "/zlib1.dll");

    // A successful import leaves exactly one message, with no warnings from the failed describers.
    ASSERT_EQ(Import().outcome, Outcome::Created);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"INFO: Volume created!"}));

    // The stored comment of abc decompresses to a, b, c and one zero byte.
    EXPECT_EQ(Description("Name = 'abc'"), std::string("abc\0", 4));
    // README has no extension, so Ext is stored as NULL (shown as "<null>"). fake.pdf is in the
    // Pdf list but is no PDF, so it stays undescribed.
    EXPECT_EQ(fixture.Rows("select Name, Ext, FileType, Comment is null from Files1 order by Name"),
              (std::vector<std::string>{"abc|txt|5|0", "data|unknown|0|1", "empty|txt|0|1",
                                        "fake|pdf|0|1", "letter|pdf|7|0", "page|html|4|0",
                                        "README|<null>|0|1", "zlib1|dll|3|0"}));
    // The bold word comes out in capitals in the HTML describer's text.
    EXPECT_NE(Description("Name = 'page'").find("Hello WORLD"), std::string::npos);
    EXPECT_NE(Description("Name = 'letter'").find("groff"), std::string::npos);
    EXPECT_NE(Description("Name = 'zlib1'").find("zlib"), std::string::npos);
    // Every stored description ends with exactly one zero byte.
    for (const char* name : {"page", "letter", "zlib1"})
    {
        const std::string text = Description(std::string("Name = '") + name + "'");
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\0') << name;
        EXPECT_EQ(text.find('\0'), text.size() - 1) << name;
    }
    // Descriptions go into Files1.Comment, never into FilesData1.
    EXPECT_EQ(fixture.Row("select count(*) from FilesData1"), "0");
}

// TextLines is a string option. "3" keeps the first three lines plus the terminator, which makes 7
// bytes, and an unparsable value falls back to 10 lines.
TEST_F(TalDescriptionPipelineTest, LineOptionsAndBoxesApply)
{
    WriteText(fixture.Tree() + "/lines.txt", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n");
    WriteText(fixture.Tree() + "/page.htm", "<p>one</p><p>two</p><p>three</p>");
    options.TextLines = "3";
    // With the HTML box off, page.htm is left undescribed even though its extension is listed.
    options.HtmlDescription = false;
    ASSERT_EQ(Import("Three").outcome, Outcome::Created);
    EXPECT_EQ(Description("Name = 'lines'"), std::string("1\n2\n3\n\0", 7));
    EXPECT_EQ(fixture.Row("select FileType, Comment is null from Files1 where Name = 'page'"),
              "0|1");

    // A number that is no number reads as the initial 10 lines.
    options.TextLines = "abc";
    // The second import writes to Files2, which Description does not read, so the blob is fetched
    // directly.
    ASSERT_EQ(Import("Ten").outcome, Outcome::Created);
    EXPECT_EQ(Inflate(Blob(fixture.CatalogPath, "select Comment from Files2 where Name = 'lines'")),
              std::string("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n\0", 22));
}

// A ZIP without an archive comment gets no description, but each entry, folders included, goes to
// Archives1 with its parent link, type, path, name, extension, attributes and size.
TEST_F(TalDescriptionPipelineTest, ZipWithoutCommentStoresEveryEntryAndNoDescription)
{
    const std::string source = fixture.Dir.File("src");
    WriteText(source + "/top.txt", "12345");
    WriteText(source + "/docs/read.me.md", "1234567890");
    WriteText(source + "/docs/deep/.hidden", "1");
    // An even second: DOS times keep two-second steps.
    for (const char* path :
         {"/top.txt", "/docs/read.me.md", "/docs/deep/.hidden", "/docs", "/docs/deep"})
        SetWriteTime(source + path, 1256389508);
    fixture.MakeFolder("arch");
    // -r recurses into docs and -X leaves out extra file attributes, so the archive holds only the
    // standard DOS times.
    Shell("cd " + Quoted(source) + " && zip -qrX " + Quoted(fixture.Tree() + "/arch/pack.zip") +
          " top.txt docs");

    ASSERT_EQ(Import().outcome, Outcome::Created);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"INFO: Volume created!"}));
    // Only the archive itself is in Files1: FileType 0 and a null Comment, because it has no
    // comment.
    EXPECT_EQ(fixture.Row("select Id, FileType, Comment is null from Files1"), "1|0|1");
    // In the reader's order, each with the name of its folder.
    EXPECT_EQ(fixture.Rows("select coalesce((select p.Name from Archives1 p where p.Id = "
                           "a.ParentId), '-'), a.ArchiveId, a.Type, a.Path, a.Name, a.Ext, "
                           "a.Attributes, a.Size from Archives1 a order by a.rowid"),
              (std::vector<std::string>{
                  "-|1|0||docs|<null>|10000|0", "docs|1|0|docs/|deep|<null>|10000|0",
                  "deep|1|1|<null>|.hidden|<null>|10000|1", "docs|1|1|<null>|read.me|md|10000|10",
                  "-|1|1|<null>|top|txt|10000|5"}));
    // DOS times are local times taken as they are (the tests run in UTC).
    EXPECT_EQ(fixture.Row("select count(*) from Archives1 where FileTime = " +
                          Decimal(FileTimeToLocalDateTime(1256389508)) + ""),
              "5");
}

// zip -z reads the archive comment from standard input. The echoed line's trailing newline does
// not appear in the stored text, which is the 15 characters plus one zero byte.
TEST_F(TalDescriptionPipelineTest, ArchiveCommentsBecomeDescriptionsOfFileTypeSix)
{
    WriteText(fixture.Dir.File("src/a.txt"), "a");
    Shell("cd " + Quoted(fixture.Dir.File("src")) + " && echo 'Backup of March' | zip -qz " +
          Quoted(fixture.Tree() + "/commented.zip") + " a.txt");
    ASSERT_EQ(Import().outcome, Outcome::Created);
    EXPECT_EQ(fixture.Row("select FileType from Files1"), "6");
    EXPECT_EQ(Description("Name = 'commented'"), std::string("Backup of March\0", 16));
    // The single member is still listed even though the archive is described.
    EXPECT_EQ(fixture.Row("select Name, Ext, Type from Archives1"), "a|txt|1");
}

// Entries get Ids from 1 and top-level entries have ParentId 0. No row is stored for the image's
// own root folder. The volume identifier given with -V shows up in the description.
TEST_F(TalDescriptionPipelineTest, IsoImageListsEverythingButItsRoot)
{
    const std::string source = fixture.Dir.File("iso");
    WriteText(source + "/README.TXT", "hello");
    WriteText(source + "/DOCS/IMAGES/PIC.BMP", "12345678");
    Shell("xorriso -as mkisofs -quiet -J -R -V DISC_ONE -o " +
          Quoted(fixture.Tree() + "/disc.iso") + " " + Quoted(source));

    ASSERT_EQ(Import().outcome, Outcome::Created);
    // DOCS gets Id 1 and IMAGES gets Id 2, so PIC.BMP's ParentId of 2 links it to IMAGES.
    EXPECT_EQ(
        fixture.Rows("select ParentId, Type, Path, Name, Ext, Attributes, Size "
                     "from Archives1 order by Id"),
        (std::vector<std::string>{"0|0||DOCS|<null>|10000|0", "1|0|DOCS/|IMAGES|<null>|10000|0",
                                  "2|1|<null>|PIC|BMP|10000|8", "0|1|<null>|README|TXT|10000|5"}));
    EXPECT_EQ(fixture.Row("select count(*) from Archives1 where Id = 0"), "0");
    EXPECT_EQ(fixture.Row("select count(*) from Archives1 where FileTime > 40000"), "4");
    // The image's identifiers are its comment.
    EXPECT_EQ(fixture.Row("select FileType from Files1"), "6");
    EXPECT_NE(Description("Name = 'disc'").find("DISC_ONE"), std::string::npos);
}

// TAR entries keep their own Unix times, converted to local time.
TEST_F(TalDescriptionPipelineTest, TarEntriesKeepTheirUnixTimesInLocalTime)
{
    const std::string source = fixture.Dir.File("src");
    WriteText(source + "/Pictures/a.jpg", "123");
    SetWriteTime(source + "/Pictures/a.jpg", 1256389509);
    SetWriteTime(source + "/Pictures", 1256389000);
    Shell("tar -czf " + Quoted(fixture.Tree() + "/pictures.tar.gz") + " -C " + Quoted(source) +
          " Pictures");
    ASSERT_EQ(Import().outcome, Outcome::Created);
    // The name splits at the last dot only, giving pictures.tar and gz. A TAR archive gets no
    // description, so FileType stays 0.
    EXPECT_EQ(fixture.Row("select Name, Ext, FileType, Comment is null from Files1"),
              "pictures.tar|gz|0|1");
    // The two comparisons are 1 or 0 for each row. Pictures matches only the folder time and a.jpg
    // only the file time.
    EXPECT_EQ(
        fixture.Rows("select Id, ParentId, Type, Path, Name, Ext, Size, FileTime = " +
                     Decimal(FileTimeToLocalDateTime(1256389509)) +
                     ", FileTime = " + Decimal(FileTimeToLocalDateTime(1256389000)) +
                     " from Archives1 order by rowid"),
        (std::vector<std::string>{"1|0|0||Pictures|<null>|0|0|1", "2|1|1|<null>|a|jpg|3|1|0"}));
}

TEST_F(TalDescriptionPipelineTest, ArchiveNamesEndingInADotAndTheRootFolderAreStoredAsTheWalkDoes)
{
    // tar -C dir . names the root "./" and every member "./...": the members
    // lie at the archive's top level. A name that ends in a dot keeps it as an
    // empty extension, as the walk stores the same file.
    const std::string source = fixture.Dir.File("src");
    WriteText(source + "/report.", "12");
    WriteText(source + "/docs/v1.", "3");
    WriteText(fixture.Tree() + "/report.", "12");
    // Archiving "." makes the member names start with "./". The root entry itself is not stored,
    // and its members appear at the top level with ParentId 0.
    Shell("tar -cf " + Quoted(fixture.Tree() + "/dots.tar") + " -C " + Quoted(source) + " .");
    ASSERT_EQ(Import().outcome, Outcome::Created);
    // report. in the tree is stored with an empty-string extension, not NULL. The archive entry
    // must match it.
    EXPECT_EQ(fixture.Row("select Name, quote(Ext) from Files1 where Name = 'report'"),
              "report|''");
    EXPECT_EQ(fixture.Rows("select coalesce((select p.Name from Archives1 p where p.Id = "
                           "a.ParentId), '-'), a.Type, a.Path, a.Name, quote(a.Ext) "
                           "from Archives1 a order by a.Name"),
              (std::vector<std::string>{"-|0||docs|NULL", "-|1|<null>|report|''",
                                        "docs|1|<null>|v1|''"}));
}

// libarchive-backed formats must produce the same rows as the TAR reader for the same folder.
TEST_F(TalDescriptionPipelineTest, NewerTarCompressionsAnd7zAreStoredLikeTarEntries)
{
    // The same folder as a .tar.xz, a .tar.zst, a .7z and a .cpio: the same rows.
    const std::string source = fixture.Dir.File("src");
    WriteText(source + "/Pictures/a.jpg", "123");
    SetWriteTime(source + "/Pictures/a.jpg", 1256389509);
    SetWriteTime(source + "/Pictures", 1256389000);
    const std::string tree = fixture.Tree();
    Shell("tar -cJf " + Quoted(tree + "/p1.tar.xz") + " -C " + Quoted(source) + " Pictures");
    Shell("tar --zstd -cf " + Quoted(tree + "/p2.tar.zst") + " -C " + Quoted(source) + " Pictures");
    // Tries 7zz first and falls back to 7z, so either installed command builds the archive.
    Shell("cd " + Quoted(source) + " && (7zz a -bd " + Quoted(tree + "/p3.7z") +
          " Pictures || 7z a -bd " + Quoted(tree + "/p3.7z") + " Pictures)");
    Shell("(cd " + Quoted(source) + " && find Pictures | cpio -o -H newc > " +
          Quoted(tree + "/p4.cpio") + ")");
    ASSERT_EQ(Import().outcome, Outcome::Created);
    const std::string rows = "select a.Id, a.ParentId, a.Type, a.Path, a.Name, a.Ext, a.Size, "
                             "a.Attributes, a.FileTime = " +
                             Decimal(FileTimeToLocalDateTime(1256389509)) +
                             ", a.FileTime = " + Decimal(FileTimeToLocalDateTime(1256389000)) +
                             " from Archives1 a join Files1 f on f.Id = a.ArchiveId where f.Name "
                             "like ";
    const std::vector<std::string> expected = {"1|0|0||Pictures|<null>|0|10000|0|1",
                                               "2|1|1|<null>|a|jpg|3|11000|1|0"};
    // The Files1 names lose their last extension, so p1.tar.xz is matched as 'p1.tar' and p3.7z as
    // 'p3'.
    for (const char* archive : {"'p1.tar'", "'p2.tar'", "'p3'", "'p4'"})
    {
        SCOPED_TRACE(archive);
        EXPECT_EQ(fixture.Rows(rows + archive + " order by a.rowid"), expected);
    }
    // None of these archive kinds stores a description.
    EXPECT_EQ(fixture.Row("select count(*) from Files1 where FileType <> 0"), "0");

    // With the box off, none of ours is opened; the TAR kinds still are.
    options.OtherArchive = false;
    ASSERT_EQ(Import("Second").outcome, Outcome::Created);
    EXPECT_EQ(fixture.Row("select count(*) from Archives2"), "4");
}

// The RAR box alone decides whether a .rar file is opened. With it off there is no description and
// no entry rows.
TEST_F(TalDescriptionPipelineTest, UncheckedRarIsNotOpenedAndCheckedOneIsListed)
{
    std::filesystem::copy_file(std::string(QUARNEL_FIXTURES) + "/rar/rar.rar",
                               fixture.Tree() + "/data.rar");
    options.RarArchive = false;
    ASSERT_EQ(Import("Off").outcome, Outcome::Created);
    EXPECT_EQ(fixture.Row("select FileType, Comment is null from Files1"), "0|1");
    EXPECT_EQ(fixture.Row("select count(*) from Archives1"), "0");

    options.RarArchive = true;
    // The second import lands in volume 2's tables, so the check reads Archives2.
    ASSERT_EQ(Import("On").outcome, Outcome::Created);
    EXPECT_NE(fixture.Row("select count(*) from Archives2"), "0");
}

// Entry Ids restart at 1 in each archive, so the pair (ArchiveId, Id) identifies an entry, not Id
// alone.
TEST_F(TalDescriptionPipelineTest, TwoArchivesBothStartingAtEntryOneAreToldApartByArchiveId)
{
    WriteText(fixture.Dir.File("src/one.txt"), "1");
    WriteText(fixture.Dir.File("src/two.txt"), "22");
    Shell("cd " + Quoted(fixture.Dir.File("src")) + " && zip -q " +
          Quoted(fixture.Tree() + "/a.zip") + " one.txt && tar -cf " +
          Quoted(fixture.Tree() + "/b.tar") + " two.txt");
    ASSERT_EQ(Import().outcome, Outcome::Created);
    EXPECT_EQ(fixture.Rows("select a.Id, a.Name, f.Name from Archives1 a join Files1 f "
                           "on f.Id = a.ArchiveId order by f.Name"),
              (std::vector<std::string>{"1|one|a", "1|two|b"}));
}

TEST_F(TalDescriptionPipelineTest, CorruptArchivesStoreNothingAndTheVolumeIsCreated)
{
    // Each name except the empty one gets 3000 filler bytes and a four-byte tail. empty.zip is
    // zero bytes, because find returns 0 only for names starting with "empty".
    for (const char* name :
         {"broken.zip", "broken.rar", "broken.iso", "broken.tar.gz", "broken.tar", "empty.zip"})
        WriteText(fixture.Tree() + "/" + name, std::string(name).find("empty") == 0
                                                   ? std::string()
                                                   : std::string(3000, '\x17') + "PK\x05\x06");
    ASSERT_EQ(Import().outcome, Outcome::Created);
    // Unreadable archives raise no warning or error message.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"INFO: Volume created!"}));
    EXPECT_EQ(fixture.Row("select count(*) from Archives1"), "0");
    EXPECT_EQ(fixture.Row("select count(*) from Files1 where FileType <> 0 or Comment is not null"),
              "0");
}

// A temporary trigger refuses the insert of the entry named poison. The import must end not
// created, with the trigger's text in an ERROR message followed by the not-created notice.
TEST_F(TalDescriptionPipelineTest, FailingEntryInsertStopsAndRollsBackWithItsMessage)
{
    WriteText(fixture.Dir.File("src/ok.txt"), "1");
    WriteText(fixture.Dir.File("src/poison.txt"), "2");
    Shell("cd " + Quoted(fixture.Dir.File("src")) + " && zip -q " +
          Quoted(fixture.Tree() + "/a.zip") + " ok.txt poison.txt");
    WriteText(fixture.Tree() + "/z.txt", "after");
    // The trigger is created once, at the first event pass, when the volume's tables already
    // exist. A second creation would fail as a duplicate.
    bool armed = false;
    observer.OnEvents = [&]
    {
        // The volume's tables exist once the walk runs.
        if (!armed)
            RunSQLOn(fixture.Catalog, "create temp trigger refuse before insert on Archives1 "
                                      "when new.Name = 'poison' "
                                      "begin select raise(abort, 'entry refused'); end");
        armed = true;
    };
    ASSERT_EQ(Import().outcome, Outcome::NotCreated);
    ASSERT_EQ(messages.Messages.size(), 2u);
    EXPECT_NE(messages.Messages[0].text.find("entry refused"), std::string::npos);
    EXPECT_EQ(messages.Messages[0].title, "ERROR");
    EXPECT_EQ(Texts()[1], "INFO: Volume not created!");
    EXPECT_EQ(fixture.Row("select count(*) from Volumes"), "0");
    // The rollback also removes the volume's Archives table.
    EXPECT_EQ(fixture.Row("select count(*) from sqlite_master where name like 'Archives%'"), "0");
}

// raise(rollback) inside the description update ends the whole transaction, and the import must
// stop instead of carrying on without one.
TEST_F(TalDescriptionPipelineTest, DescriptionFailureThatEndsTheTransactionEndsTheImport)
{
    WriteText(fixture.Tree() + "/a.txt", "text");
    bool armed = false;
    observer.OnEvents = [&]
    {
        if (!armed)
            RunSQLOn(fixture.Catalog, "create temp trigger gone before update on Files1 "
                                      "begin select raise(rollback, 'transaction gone'); end");
        armed = true;
    };
    ASSERT_EQ(Import().outcome, Outcome::NotCreated);
    ASSERT_FALSE(messages.Messages.empty());
    EXPECT_NE(messages.Messages[0].text.find("transaction gone"), std::string::npos);
    EXPECT_EQ(Texts().back(), "INFO: Volume not created!");
    EXPECT_EQ(fixture.Row("select count(*) from Volumes"), "0");
    // The status count is unchanged because the rollback undid everything.
    EXPECT_EQ(fixture.Row("select VolumesCount from Status"), "0");
}

// A ZIP holds a 299-level path, a path of 3000 x's plus a 3004-character file name, and top.txt.
// Only entries within the depth and length limits are stored, each with its folders.
TEST_F(TalDescriptionPipelineTest, DeepNamesAreStoredOnlyToTheLimits)
{
    // 299 folders deep, and a name longer than a Linux path: the catalog
    // would otherwise hold the square of the depth in folder paths.
    std::string deep;
    for (int i = 0; i < 299; ++i)
        deep += "d/";
    deep += "f.txt";
    const std::string longName = std::string(3000, 'x') + "/" + std::string(3000, 'y') + ".txt";
    const std::string script = fixture.Dir.File("make.py");
    WriteText(script, "import sys, zipfile\n"
                      "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                      "    z.writestr(sys.argv[2], 'deep')\n"
                      "    z.writestr(sys.argv[3], 'long')\n"
                      "    z.writestr('top.txt', 'top')\n");
    Shell("python3 " + Quoted(script) + " " + Quoted(fixture.Tree() + "/deep.zip") + " " + deep +
          " " + longName);
    ASSERT_EQ(Import().outcome, Outcome::Created);

    // Only MaxEntryDepth of the d folders are stored, and f.txt, below all 299, is dropped.
    EXPECT_EQ(fixture.Row("select count(*) from Archives1 where Name = 'd'"),
              std::to_string(TalArchiveLister::MaxEntryDepth));
    EXPECT_EQ(fixture.Row("select count(*) from Archives1 where Name = 'f'"), "0");
    // The deepest stored d sits under 254 others, so its Path is "d/" repeated 254 times, giving
    // 508 characters.
    EXPECT_EQ(fixture.Row("select count(*), max(length(Path)) from Archives1 where Name = 'd'"),
              "255|508");
    // The long name's folder fits; the file below it does not.
    EXPECT_EQ(fixture.Row("select count(*) from Archives1 where Name like 'xxx%'"), "1");
    // The file's full name is 3000 + 1 + 3004 = 6005 characters, over the 4095 that WithinLimits
    // allows. Its 3000-character folder alone fits.
    EXPECT_EQ(fixture.Row("select count(*) from Archives1 where Name like 'yyy%'"), "0");
    EXPECT_EQ(fixture.Row("select count(*) from Archives1 where Name = 'top'"), "1");
    // Every stored entry's folder is stored too.
    EXPECT_EQ(fixture.Row("select count(*) from Archives1 a where a.ParentId <> 0 and not exists "
                          "(select 1 from Archives1 p where p.Id = a.ParentId and p.Type = 0)"),
              "0");

    // The boundary is checked directly: 4095 characters pass and 4096 fail.
    EXPECT_TRUE(TalArchiveLister::WithinLimits(std::string(4095, 'a')));
    EXPECT_FALSE(TalArchiveLister::WithinLimits(std::string(4096, 'a')));
}

// A ZIP with 20000 entries; a stop requested at the second event pass must end the listing at its
// next pass, not after every entry.
TEST_F(TalDescriptionPipelineTest, StopDuringALongArchiveListingEndsItAtOnce)
{
    const std::string script = fixture.Dir.File("make.py");
    WriteText(script, "import sys, zipfile\n"
                      "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                      "    for i in range(20000): z.writestr('f%05d.txt' % i, '')\n");
    Shell("python3 " + Quoted(script) + " " + Quoted(fixture.Tree() + "/many.zip"));
    int passes = 0;
    observer.OnEvents = [&]
    {
        // Pass 1 is the count's, pass 2 the file's own; the listing goes on
        // and looks at the stop at its first pass, not after all its entries.
        if (++passes == 2)
            scanner_->RequestStop();
    };
    ASSERT_EQ(Import().outcome, Outcome::NotCreated);
    // Exactly one more pass after the stop shows the listing checked the stop early.
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"INFO: Volume not created!"}));
    EXPECT_EQ(fixture.Row("select count(*) from Volumes"), "0");
}

// libarchive loops for ever on the XAR file and runs out of memory on the 7z
// one: each costs only its own entry list, within the time-out, and the
// import goes on to the archive after them and ends created.
TEST_F(TalDescriptionPipelineTest, HangingOrMemoryHungryArchivesCostOnlyTheirOwnList)
{
    const std::string untrusted = std::string(QUARNEL_FIXTURES) + "/untrusted/";
    for (const char* name : {"read_format_xar_doublelink.xar", "read_format_7zip_folders_oom.7z"})
        std::filesystem::copy_file(untrusted + name, fixture.Tree() + "/" + name);
    WriteText(fixture.Dir.File("src/after.txt"), "after");
    Shell("(cd " + Quoted(fixture.Dir.File("src")) + " && echo after.txt | cpio -o -H newc > " +
          Quoted(fixture.Tree() + "/z.cpio") + ")");
    // Adds xar to the OtherArchive list so the XAR file is opened at all. z.cpio sorts after the
    // two failing archives.
    lists.SetStored(TalExtensionLists::OtherArchive, "7z,cpio,xar");
    std::vector<std::string> log;
    helperOptions = TalDescribeHelperOptions{};
    helperOptions->TimeoutMs = 2000;
    helperOptions->Log = [&](const std::string& line) { log.push_back(line); };

    ASSERT_EQ(Import().outcome, Outcome::Created);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"INFO: Volume created!"}));
    // Only the cpio archive's entry is stored. Neither failing archive leaves a row.
    EXPECT_EQ(fixture.Rows("select f.Name, a.Name, a.Ext from Archives1 a join Files1 f "
                           "on f.Id = a.ArchiveId"),
              (std::vector<std::string>{"z|after|txt"}));
    // Only the XAR file's time-out is logged. The 7z file's failure adds no log line.
    ASSERT_EQ(log.size(), std::size_t(1));
    EXPECT_EQ(log[0], "[TalDescribeHelper] " + fixture.Tree() +
                          "/read_format_xar_doublelink.xar: no entry list, no answer within 2000 "
                          "ms; the helper is restarted");
}

// A stop while the helper lists ends the import at the next event pass, not
// at the listing's time-out.
TEST_F(TalDescriptionPipelineTest, StopWhileAHelperListsEndsTheImport)
{
    std::filesystem::copy_file(std::string(QUARNEL_FIXTURES) +
                                   "/untrusted/read_format_xar_doublelink.xar",
                               fixture.Tree() + "/loop.xar");
    lists.SetStored(TalExtensionLists::OtherArchive, "xar");
    helperOptions = TalDescribeHelperOptions{};
    helperOptions->TimeoutMs = 600000;
    int passes = 0;
    observer.OnEvents = [&]
    {
        // Pass 2 is the file's own before its description; pass 3 comes from the wait.
        if (++passes == 3)
            scanner_->RequestStop();
    };
    ASSERT_EQ(Import().outcome, Outcome::NotCreated);
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"INFO: Volume not created!"}));
}
