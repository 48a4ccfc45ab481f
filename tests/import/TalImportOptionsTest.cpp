/*
 * Checks how the import options turn into comma text and back, how numeric edits are brought into
 * range, and how options and extension lists are read from and written to the settings database.
 * The tests that touch the database each start from MasterCopy, a private copy of the generated
 * settings file. They change rows with plain SQL before calling Load or Store, so each missing,
 * NULL, read-only or switched-off case can be seen. ApplyCommaText and ApplyExtraCommaText are
 * checked on strings alone, while Load and Store are checked against the Configuration rows they
 * read and write.
 */
#include "import/TalImportOptions.h"

#include "import/TalExtensionLists.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "tests/import/ImportFixture.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace
{
// The default options as stored: eighteen Key=Value items in a fixed order, with check boxes as 1
// and numbers as text; tests compare whole strings, so the order matters too.
const std::string InitialText =
    "ImageDescription=1,ImageThumbnail=1,ImageThumbnailSize=128,MediaDescription=1,"
    "MediaThumbnail=1,MediaThumbnailCount=5,MediaThumbnailSize=128,TextDescription=1,"
    "TextLines=10,PdfDescription=1,AppVersion=1,HtmlDescription=1,HtmlLines=15,"
    "ArchiveComment=1,ZipArchive=1,RarArchive=1,IsoArchive=1,TarArchive=1";

// A fresh copy of the generated settings database.
class MasterCopy
{
  public:
    // Members are built in declaration order (Dir, Path, Database), so Database exists before Path
    // is set and is only opened in the body; they are destroyed in reverse, so Database goes
    // before Dir.
    MasterCopy() : Database(3, 60000)
    {
        Path = Dir.File("master.db3");
        // Each test gets its own copy, so the SQL edits made by one test never reach another.
        std::filesystem::copy_file(QUARNEL_MASTER_TEMPLATE, Path);
        Database.Open(Path.c_str());
    }
    // The stored value, read by the bare library; "<no row>" or "<null>" when absent.
    std::string ReadValue(const std::string& key)
    {
        return ReadRow(Path, "select Value from Configuration where Key = '" + key + "'");
    }

    TempDir Dir;
    std::string Path;
    TalSQLiteDatabase Database;
};
} // namespace

TEST(TalImportOptions, InitialSettingsGiveTheStoredText)
{
    const TalImportOptions options;
    // Default-constructed options must write exactly InitialText, and applying that text must give
    // options equal to the defaults.
    EXPECT_EQ(options.ToCommaText(), InitialText);
    TalImportOptions read;
    read.ApplyCommaText(InitialText);
    EXPECT_EQ(read, options);
}

TEST(TalImportOptions, EveryItemRoundTrips)
{
    TalImportOptions options;
    options.ImageThumbnail = false;
    // The spaces are deliberate: the find expects them trimmed, with a comma on each side so that
    // a longer value such as 2000 cannot match.
    options.ImageThumbnailSize = " 200 ";
    options.MediaThumbnailCount = "16";
    options.TextDescription = false;
    options.HtmlLines = "1";
    options.AppVersion = false;
    options.TarArchive = false;
    const std::string text = options.ToCommaText();
    EXPECT_NE(text.find(",ImageThumbnailSize=200,"), std::string::npos);

    TalImportOptions read;
    read.ApplyCommaText(text);
    options.ImageThumbnailSize = "200"; // stored trimmed
    // After trimming, every item must agree between the edited options and the re-read ones, check
    // boxes included.
    EXPECT_EQ(read, options);
}

TEST(TalImportOptions, ApplyingAStoredTextFollowsItsRules)
{
    TalImportOptions before;
    before.TextLines = "33";
    before.MediaThumbnailSize = "64";

    // A number that is not one keeps the present value.
    TalImportOptions options = before;
    // Items missing from the text are unchecked, so ImageThumbnail, 1 by default, comes back
    // false; the unparsable TextLines keeps 33 rather than dropping to a minimum.
    options.ApplyCommaText("TextLines=abc,ImageDescription=1");
    EXPECT_EQ(options.TextLines, "33");
    EXPECT_TRUE(options.ImageDescription);
    EXPECT_FALSE(options.ImageThumbnail);

    // Empty: every box unchecked, numbers untouched.
    options = before;
    options.ApplyCommaText("");
    // These are all thirteen check boxes; the other five items are numbers kept as text.
    EXPECT_FALSE(options.ImageDescription || options.ImageThumbnail || options.MediaDescription ||
                 options.MediaThumbnail || options.TextDescription || options.PdfDescription ||
                 options.AppVersion || options.HtmlDescription || options.ArchiveComment ||
                 options.ZipArchive || options.RarArchive || options.IsoArchive ||
                 options.TarArchive);
    EXPECT_EQ(options.TextLines, "33");
    EXPECT_EQ(options.MediaThumbnailSize, "64");

    // Only exactly "1" checks; numbers out of range are brought into it.
    options = before;
    // Neither PdfDescription's yes nor ZipArchive's 01 is exactly 1, so both stay unchecked; the
    // quoted item with a space after the equals sign still reads as 7.
    options.ApplyCommaText("PdfDescription=yes ZipArchive=01,RarArchive=1,TextLines=500,"
                           "HtmlLines=-4,\"MediaThumbnailCount= 7\"");
    EXPECT_FALSE(options.PdfDescription);
    EXPECT_FALSE(options.ZipArchive);
    EXPECT_TRUE(options.RarArchive);
    // 500 lies above the TextLines range and comes back as 64, the top of that range; HtmlLines -4
    // comes back as 1, the bottom of its range.
    EXPECT_EQ(options.TextLines, "64");
    EXPECT_EQ(options.HtmlLines, "1");
    EXPECT_EQ(options.MediaThumbnailCount, "7");
}

TEST(TalImportOptions, LeavingANumericEditKeepsItInRange)
{
    struct Case
    {
        std::string text;
        TalImportOptions::Limits limits;
        std::string result;
    };
    // MediaThumbnailCount runs from 1 to 16 and ImageThumbnailSize reaches 480. Empty text,
    // letters and 99999999999 all give the minimum, not the maximum: 500 becomes 480, but
    // 99999999999 becomes 1. Text already in range is returned as typed, so 007 keeps its zeros.
    // Unlike ApplyCommaText, which keeps the present value, leaving an edit falls back to the
    // minimum.
    const Case cases[] = {
        {"0", TalImportOptions::MediaThumbnailCountLimits, "1"},
        {"x", TalImportOptions::MediaThumbnailCountLimits, "1"},
        {"", TalImportOptions::MediaThumbnailCountLimits, "1"},
        {"17", TalImportOptions::MediaThumbnailCountLimits, "16"},
        {"500", TalImportOptions::ImageThumbnailSizeLimits, "480"},
        {"99999999999", TalImportOptions::ImageThumbnailSizeLimits, "1"},
        {"480", TalImportOptions::ImageThumbnailSizeLimits, "480"},
        {"007", TalImportOptions::TextLinesLimits, "007"},
        {"-3", TalImportOptions::HtmlLinesLimits, "1"},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.text);
        EXPECT_EQ(TalImportOptions::ValidateNumberText(item.text, item.limits), item.result);
    }
    // NumberOf returns the given fallback when the text is not a whole number; a leading space is
    // accepted, but a trailing one rejects the text, so "12 " gives 96.
    EXPECT_EQ(TalImportOptions::NumberOf("abc", 96), 96);
    EXPECT_EQ(TalImportOptions::NumberOf(" 12", 96), 12);
    EXPECT_EQ(TalImportOptions::NumberOf("12 ", 96), 96);
}

TEST(TalImportOptions, StoreAndLoadThroughTheSettings)
{
    MasterCopy master;
    TalImportOptions options;
    options.IsoArchive = false;
    options.TextLines = "20";
    // Store must leave no transaction open on the connection, and the row must hold exactly the
    // comma text.
    options.Store(&master.Database);
    EXPECT_FALSE(master.Database.GetInTransaction());
    EXPECT_EQ(master.ReadValue("ImportOptions"), options.ToCommaText());

    TalImportOptions loaded;
    EXPECT_TRUE(loaded.Load(&master.Database));
    EXPECT_EQ(loaded, options);

    // With saving switched off neither direction touches anything.
    RunSQL(master.Path, "update Configuration set Value = 0 where Key = 'SaveImportOptions'");
    TalImportOptions other;
    other.PdfDescription = false;
    other.Store(&master.Database);
    EXPECT_EQ(master.ReadValue("ImportOptions"), options.ToCommaText());
    TalImportOptions untouched;
    EXPECT_FALSE(untouched.Load(&master.Database));
    EXPECT_EQ(untouched, TalImportOptions());
}

TEST(TalImportOptions, OursAreStoredApartAndAMissingKeyReadsAsChecked)
{
    MasterCopy master;
    TalImportOptions options;
    // OtherArchive is on by default and Checksums off, so both are flipped to show that they reach
    // ImportOptionsExtra and not ImportOptions.
    options.OtherArchive = false;
    options.Checksums = true;
    options.Store(&master.Database);
    EXPECT_EQ(master.ReadValue("ImportOptionsExtra"), "OtherArchive=0,Checksums=1");
    // The eighteen items stay eighteen.
    EXPECT_EQ(master.ReadValue("ImportOptions"), TalImportOptions().ToCommaText());
    TalImportOptions loaded;
    ASSERT_TRUE(loaded.Load(&master.Database));
    EXPECT_FALSE(loaded.OtherArchive);
    EXPECT_TRUE(loaded.Checksums);

    struct Case
    {
        std::optional<std::string> stored;
        bool checked;
    };
    // OtherArchive counts as checked unless its own key is present: no row, empty text and an
    // unrelated key all give true. Once the key is there, only exactly 1 checks, so x reads as
    // unchecked.
    const Case cases[] = {{std::nullopt, true},
                          {std::string(""), true},
                          {std::string("Other=0"), true},
                          {std::string("OtherArchive=0"), false},
                          {std::string("OtherArchive=x"), false},
                          {std::string("OtherArchive=1"), true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored.value_or("<no row>"));
        TalImportOptions applied;
        // Each case starts from the opposite value, so a pass shows that the apply wrote the field
        // rather than leaving it alone; the same holds in the two loops below.
        applied.OtherArchive = !c.checked;
        applied.ApplyExtraCommaText(c.stored);
        EXPECT_EQ(applied.OtherArchive, c.checked);
    }
    // Checksums read every byte of a drive: missing means off.
    const Case checksumCases[] = {{std::nullopt, false},
                                  {std::string("OtherArchive=1"), false},
                                  {std::string("Checksums=0,OtherArchive=1"), false},
                                  {std::string("OtherArchive=0,Checksums=1"), true}};
    for (const Case& c : checksumCases)
    {
        SCOPED_TRACE(c.stored.value_or("<no row>"));
        TalImportOptions applied;
        applied.Checksums = !c.checked;
        applied.ApplyExtraCommaText(c.stored);
        EXPECT_EQ(applied.Checksums, c.checked);
    }
    // Entering other file systems is off unless stored checked, and stored only then.
    const Case crossCases[] = {
        {std::nullopt, false},
        {std::string("OtherArchive=1,Checksums=1"), false},
        {std::string("CrossFileSystems=0"), false},
        {std::string("OtherArchive=1,Checksums=0,CrossFileSystems=1"), true}};
    for (const Case& c : crossCases)
    {
        SCOPED_TRACE(c.stored.value_or("<no row>"));
        TalImportOptions applied;
        applied.CrossFileSystems = !c.checked;
        applied.ApplyExtraCommaText(c.stored);
        EXPECT_EQ(applied.CrossFileSystems, c.checked);
    }
    // CrossFileSystems=1 appears in the stored text only when the option is on; the earlier Store,
    // with it off, wrote only two items.
    TalImportOptions crossing;
    crossing.CrossFileSystems = true;
    crossing.Store(&master.Database);
    EXPECT_EQ(master.ReadValue("ImportOptionsExtra"),
              "OtherArchive=1,Checksums=0,CrossFileSystems=1");
    ASSERT_TRUE(loaded.Load(&master.Database));
    EXPECT_TRUE(loaded.CrossFileSystems);

    // With the extra row gone, Load still succeeds through ImportOptions and resets the three
    // extra options to their missing-row values; loaded held CrossFileSystems true just before, so
    // the false below shows a reset.
    RunSQL(master.Path, "delete from Configuration where Key = 'ImportOptionsExtra'");
    ASSERT_TRUE(loaded.Load(&master.Database));
    EXPECT_TRUE(loaded.OtherArchive);
    EXPECT_FALSE(loaded.Checksums);
    EXPECT_FALSE(loaded.CrossFileSystems);
    loaded.Store(&master.Database); // no row: nothing to update, no failure
    EXPECT_EQ(master.ReadValue("ImportOptionsExtra"), "<no row>");
}

TEST(TalImportOptions, MissingOrEmptySettingUnchecksEverything)
{
    MasterCopy master;
    // Unlike SaveImportOptions = 0, a missing ImportOptions row lets Load succeed and acts like
    // empty text: boxes are unchecked and numbers are kept.
    RunSQL(master.Path, "delete from Configuration where Key = 'ImportOptions'");
    TalImportOptions options;
    options.TextLines = "7";
    EXPECT_TRUE(options.Load(&master.Database));
    EXPECT_FALSE(options.ImageDescription);
    EXPECT_FALSE(options.TarArchive);
    EXPECT_EQ(options.TextLines, "7");
    // Writing a missing row changes nothing and is no failure.
    options.Store(&master.Database);
    EXPECT_EQ(master.ReadValue("ImportOptions"), "<no row>");
}

TEST(TalImportOptions, FailedStoreEndsItsTransactionAndKeepsTheValue)
{
    MasterCopy master;
    // The trigger aborts every UPDATE on Configuration with its message, so Store fails at the
    // moment it writes.
    RunSQL(master.Path, "create trigger NoWrites before update on Configuration "
                        "begin select raise(abort, 'settings are read-only'); end;");
    const std::string before = master.ReadValue("ImportOptions");
    TalImportOptions options;
    options.ZipArchive = false;
    try
    {
        // Store is expected to throw a TalException that carries the database's abort message.
        options.Store(&master.Database);
        FAIL() << "no exception";
    }
    catch (const TalException& error)
    {
        EXPECT_NE(std::string(error.GetMessage()).find("settings are read-only"),
                  std::string::npos);
    }
    // Even after the failure the transaction must be closed, and the row must keep the value read
    // before.
    EXPECT_FALSE(master.Database.GetInTransaction());
    EXPECT_EQ(master.ReadValue("ImportOptions"), before);
}

TEST(TalExtensionLists, MatchKeysAndLists)
{
    struct Case
    {
        const char* file;
        const char* key;
    };
    // MatchKey lowers the extension after the last dot and wraps it in commas. archive.tar.gz
    // gives only gz; a name whose only dot leads, or that has no dot, gives nothing; a trailing
    // dot gives ",,". In the last case only the T changes, and the bytes above 0x7F pass through
    // as they are.
    const Case cases[] = {
        {"PHOTO.JPG", ",jpg,"},
        {"archive.tar.gz", ",gz,"},
        {".profile", ""},
        {"README", ""},
        {"report.", ",,"},
        {".hidden.Txt", ",txt,"},
        {"caf\xC3\xA9.\xC3\x89T\xC3\x89", ",\xC3\x89t\xC3\x89,"},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.file);
        EXPECT_EQ(TalExtensionLists::MatchKey(item.file), item.key);
    }

    TalExtensionLists lists;
    // Lists are searched for the whole ",ext," key, so ",pn," finds nothing in a list that holds
    // png.
    lists.SetStored(TalExtensionLists::Image, "jpg,jpeg,png");
    lists.SetStored(TalExtensionLists::Text, "TXT,md");
    EXPECT_TRUE(lists.Contains(TalExtensionLists::Image, TalExtensionLists::MatchKey("PHOTO.JPG")));
    EXPECT_FALSE(lists.Contains(TalExtensionLists::Image, ",pn,"));
    // The stored list keeps its case: MatchKey gives ",txt," but the list holds TXT, so there is
    // no match.
    EXPECT_FALSE(lists.Contains(TalExtensionLists::Text, TalExtensionLists::MatchKey("a.TXT")));
    // An empty key, from a name with no extension, matches no list.
    EXPECT_FALSE(lists.Contains(TalExtensionLists::Image, ""));
    // An unset list is ",," and holds only names that end in a dot.
    EXPECT_EQ(lists.Get(TalExtensionLists::Zip), ",,");
    EXPECT_TRUE(lists.Contains(TalExtensionLists::Zip, TalExtensionLists::MatchKey("report.")));
    EXPECT_FALSE(lists.Contains(TalExtensionLists::Zip, ",zip,"));
}

TEST(TalExtensionLists, LoadReadsTheTenKeys)
{
    MasterCopy master;
    // Each edit shows one way a key can read: a deleted row and a NULL value both give ",,", and a
    // value is wrapped in commas.
    RunSQL(master.Path, "delete from Configuration where Key = 'KnownZipExt';"
                        "update Configuration set Value = 'iso,img' where Key = 'KnownIsoExt';"
                        "update Configuration set Value = NULL where Key = 'KnownRarExt';");
    TalExtensionLists lists;
    lists.Load(&master.Database);
    EXPECT_EQ(lists.Get(TalExtensionLists::Zip), ",,");
    EXPECT_EQ(lists.Get(TalExtensionLists::Rar), ",,");
    EXPECT_EQ(lists.Get(TalExtensionLists::Iso), ",iso,img,");
    // Untouched keys keep whatever the template holds, wrapped the same way.
    EXPECT_EQ(lists.Get(TalExtensionLists::Pdf), "," + master.ReadValue("KnownPdfExt") + ",");
    EXPECT_TRUE(lists.Contains(TalExtensionLists::Image, ",jpg,"));
    EXPECT_STREQ(TalExtensionLists::Key(TalExtensionLists::Tar), "KnownTarExt");
    EXPECT_STREQ(TalExtensionLists::Key(TalExtensionLists::OtherArchive), "KnownOtherArchiveExt");
    // Key gives each list's Configuration row name; the template's image and other-archive lists
    // include jpg and 7z.
    EXPECT_TRUE(lists.Contains(TalExtensionLists::OtherArchive, ",7z,"));
}
