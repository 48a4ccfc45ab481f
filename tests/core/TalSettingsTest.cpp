/*
 * Checks TalSettings, which reads and writes rows of the Configuration key-value table in the
 * master database. The Find functions give no value for a missing key, while the Read functions
 * give 0, false or empty text. Plain writes only update rows that already exist. WriteOwnStrings
 * also inserts missing rows and stores all of its pairs or none. Writes leave no transaction open
 * and fail with one shown message when the database refuses them, when a key holds a quote, or
 * when another transaction is already open.
 */
#include "core/TalSettings.h"

#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "tests/support/MasterDatabase.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SQLiteFile.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace
{
class SettingsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        _m_File = CopyMasterDatabase(_m_Dir);
        _m_Master.Open(_m_File.c_str());
    }

    std::string ProgramPath() const { return _m_Dir.Path().string() + "/"; }

    TempDir _m_Dir;
    std::string _m_File;
    TalSQLiteDatabase _m_Master{3, 1000};
    // Declared after _m_Master, so the database it points to is constructed first.
    TalSettings _m_Settings{&_m_Master};
    MessageRecorder _m_Messages;
};
} // namespace

TEST_F(SettingsTest, GeneratedDatabaseHoldsEveryKey)
{
    // Version 108 and the row counts below pin the contents of the generated database, so changing
    // its key list means updating these numbers.
    EXPECT_EQ(_m_Settings.FindInteger("Version"), 108);
    EXPECT_EQ(_m_Settings.ReadInteger("ViewStyle"), 3);
    EXPECT_EQ(_m_Settings.ReadString("DateFormat"), "yyyy/mm/dd");
    EXPECT_EQ(_m_Settings.ReadString("DateSeparator"), ".");
    EXPECT_EQ(_m_Settings.ReadInteger("SizeFormat"), 0);
    for (const char* key : {"ShowItemsHint", "EnableMenuTranslucency", "EnableHintTranslucency",
                            "SaveImportOptions", "SaveExportOptions"})
        EXPECT_TRUE(_m_Settings.ReadBoolean(key)) << key;
    EXPECT_EQ(_m_Settings.ReadString("ImportOptions"),
              "ImageDescription=1,ImageThumbnail=1,ImageThumbnailSize=128,MediaDescription=1,"
              "MediaThumbnail=1,MediaThumbnailCount=5,MediaThumbnailSize=128,TextDescription=1,"
              "TextLines=10,PdfDescription=1,AppVersion=1,HtmlDescription=1,HtmlLines=15,"
              "ArchiveComment=1,ZipArchive=1,RarArchive=1,IsoArchive=1,TarArchive=1");
    EXPECT_NE(_m_Settings.ReadString("ExportOptions").find("ExportAs=Csv"), std::string::npos);
    EXPECT_EQ(_m_Settings.ReadString("KnownTarExt"),
              "tar,tgz,gz,tbz,tbz2,tb2,bz2,txz,xz,tlz,lzma,lz,tzst,zst,tlz4,lz4");
    EXPECT_EQ(_m_Settings.ReadString("ImportOptionsExtra"), "OtherArchive=1");
    // An extension in two lists ("ts" was in the media and the text lists) only
    // ever reached the first describer.
    std::map<std::string, std::string> listOf;
    for (const char* key : {"KnownImageExt", "KnownMediaExt", "KnownAppExt", "KnownHtmlExt",
                            "KnownTextExt", "KnownZipExt", "KnownRarExt", "KnownPdfExt",
                            "KnownIsoExt", "KnownTarExt", "KnownOtherArchiveExt"})
    {
        const std::string list = _m_Settings.ReadString(key);
        SCOPED_TRACE(key);
        EXPECT_FALSE(list.empty());
        // No list may hold blanks, full stops or capital letters, so extensions are stored bare
        // and in lower case.
        EXPECT_EQ(list.find_first_of(" .ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
        std::stringstream items(list);
        for (std::string item; std::getline(items, item, ',');)
        {
            // emplace keeps the first list an extension was seen in and reports false for a
            // repeat, so each extension must belong to exactly one list.
            const auto [where, added] = listOf.emplace(item, key);
            EXPECT_TRUE(added) << item << " is also in " << where->second;
        }
    }
    EXPECT_EQ(listOf["ts"], "KnownTextExt");
    // There are 25 rows: 22 remain after the three deletes in the next test, and the own-settings
    // test reaches 26 by adding one new key.
    EXPECT_EQ(CountRows(_m_File, "Configuration"), 25);
    EXPECT_EQ(CountRows(_m_File, "Catalogs"), 0);
}

TEST_F(SettingsTest, MissingKeyReadsAsZeroFalseOrEmpty)
{
    RunSQL(_m_File, "delete from Configuration where Key in ('ViewStyle', 'DateFormat', "
                    "'ShowItemsHint');");
    EXPECT_EQ(_m_Settings.FindInteger("ViewStyle"), std::nullopt);
    EXPECT_EQ(_m_Settings.ReadInteger("ViewStyle"), 0);
    EXPECT_EQ(_m_Settings.ReadString("DateFormat"), "");
    EXPECT_FALSE(_m_Settings.ReadBoolean("ShowItemsHint"));
    // Writing a missing key is an update of nothing: no row appears, nothing is reported.
    EXPECT_TRUE(_m_Settings.WriteInteger("ViewStyle", 2));
    EXPECT_EQ(_m_Settings.FindInteger("ViewStyle"), std::nullopt);
    EXPECT_EQ(CountRows(_m_File, "Configuration"), 22);
    EXPECT_TRUE(_m_Messages.Messages.empty());
}

TEST_F(SettingsTest, WritesBindTheirValues)
{
    EXPECT_TRUE(_m_Settings.WriteInteger("ViewStyle", 2));
    EXPECT_TRUE(_m_Settings.WriteBoolean("ShowItemsHint", false));
    // The path holds both a single and a double quote, so reading it back unchanged shows the
    // value is bound rather than pasted into the SQL text.
    EXPECT_TRUE(_m_Settings.WriteString("NewCatalogDefaultPath", "/home/o'neil/\"cats\"/"));
    EXPECT_EQ(_m_Settings.ReadInteger("ViewStyle"), 2);
    EXPECT_FALSE(_m_Settings.ReadBoolean("ShowItemsHint"));
    EXPECT_EQ(_m_Settings.ReadString("NewCatalogDefaultPath"), "/home/o'neil/\"cats\"/");
    EXPECT_FALSE(_m_Master.GetInTransaction());
    // Other rows are untouched.
    EXPECT_EQ(_m_Settings.ReadInteger("Version"), 108);
    EXPECT_TRUE(_m_Messages.Messages.empty());
}

TEST_F(SettingsTest, FailedWriteIsShownAndLeavesTheValue)
{
    // The trigger makes every update of Configuration abort, so the write fails inside the
    // database and its error text is shown under the query's tag.
    RunSQL(_m_File, "create trigger Frozen before update on Configuration "
                    "begin select raise(abort, 'settings are frozen'); end;");
    EXPECT_FALSE(_m_Settings.WriteInteger("SizeFormat", 4));
    EXPECT_FALSE(_m_Master.GetInTransaction());
    EXPECT_EQ(_m_Settings.ReadInteger("SizeFormat"), 0);
    ASSERT_EQ(_m_Messages.Messages.size(), 1u);
    EXPECT_EQ(_m_Messages.Messages[0].text, "[TalSQLiteQuery::ExecSQL] settings are frozen");

    // A key that would break out of its quotes never reaches the database.
    EXPECT_FALSE(_m_Settings.WriteString("Size'Format", "x"));
    EXPECT_EQ(_m_Messages.Messages.size(), 2u);
    // A bad key in a read is thrown as TalException, whereas a bad key in a write returns false
    // and adds one message.
    EXPECT_THROW(_m_Settings.ReadString("x' or '1'='1"), TalException);

    // A transaction someone else left open is not taken over.
    _m_Master.BeginTransaction();
    // The write fails and leaves the outside transaction open, so the caller's own rollback still
    // applies.
    EXPECT_FALSE(_m_Settings.WriteInteger("ViewStyle", 2));
    EXPECT_TRUE(_m_Master.GetInTransaction());
    _m_Master.RollbackTransaction();
}

TEST_F(SettingsTest, OwnSettingsGetTheirRowOrUpdateIt)
{
    EXPECT_EQ(_m_Settings.FindString("OwnKey"), std::nullopt);
    EXPECT_TRUE(_m_Settings.WriteOwnStrings({{"OwnKey", "first"}, {"ViewStyle", "2"}}));
    EXPECT_EQ(_m_Settings.FindString("OwnKey"), "first");
    EXPECT_EQ(_m_Settings.ReadInteger("ViewStyle"), 2);
    EXPECT_TRUE(_m_Settings.WriteOwnStrings({{"OwnKey", "it's \"second\""}}));
    EXPECT_EQ(_m_Settings.FindString("OwnKey"), "it's \"second\"");
    // There are 26 rows: OwnKey was inserted once and then updated, and ViewStyle already had its
    // row.
    EXPECT_EQ(CountRows(_m_File, "Configuration"), 26);
    EXPECT_FALSE(_m_Master.GetInTransaction());
    EXPECT_TRUE(_m_Messages.Messages.empty());
}

TEST_F(SettingsTest, OwnSettingsAreStoredAllOrNone)
{
    // The second insert fails: the first row must not stay behind.
    RunSQL(_m_File, "create trigger Refused before insert on Configuration "
                    "when new.Key = 'Second' begin select raise(abort, 'refused'); end;");
    // First is inserted but Second is refused, and rolling back removes First, so FindString gives
    // no value and only the trigger's message is shown.
    EXPECT_FALSE(_m_Settings.WriteOwnStrings({{"First", "1"}, {"Second", "2"}}));
    EXPECT_EQ(_m_Settings.FindString("First"), std::nullopt);
    EXPECT_FALSE(_m_Master.GetInTransaction());
    ASSERT_EQ(_m_Messages.Messages.size(), 1u);
    EXPECT_EQ(_m_Messages.Messages[0].text, "[TalSQLiteQuery::ExecSQL] refused");
    // A quote in an own key is refused before anything runs, which adds a second message.
    EXPECT_FALSE(_m_Settings.WriteOwnStrings({{"Own'Key", "x"}}));
    EXPECT_EQ(_m_Messages.Messages.size(), 2u);
}
