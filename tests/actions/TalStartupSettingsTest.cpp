/*
 * Tests startup loading from a copy of the master database. TalStartupSettings::Load checks the
 * stored version before reading icons and display settings, and stops without reading them if the
 * check fails. TalCatalogTreeReader lists the registered catalogs with their volumes and marks
 * files it cannot read as invalid. Values are changed with RunSQL on the file before loading, and
 * the MessageRecorder collects any message shown.
 */
#include "actions/TalStartupSettings.h"

#include "actions/TalCatalogRegister.h"
#include "actions/TalCatalogTreeReader.h"
#include "core/TalSettings.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "tests/support/MasterDatabase.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SQLiteFile.h"

#include <gtest/gtest.h>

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

    // The program folder with a trailing slash; register paths starting with ./ resolve against
    // it, as music.path below shows.
    std::string ProgramPath() const { return _m_Dir.Path().string() + "/"; }

    TempDir _m_Dir;
    std::string _m_File;
    TalSQLiteDatabase _m_Master{3, 1000};
    TalSettings _m_Settings{&_m_Master};
    MessageRecorder _m_Messages;
};
} // namespace

TEST_F(SettingsTest, StartupSettingsInTheirOrder)
{
    // These three keys are checked below with their changed values; the other settings come from
    // the template as it is.
    RunSQL(_m_File, "update Configuration set Value = 'dd/mm/yyyy' where Key = 'DateFormat';"
                    "update Configuration set Value = 5 where Key = 'SizeFormat';"
                    "update Configuration set Value = 0 where Key = 'EnableHintTranslucency';");
    TalStartupSettings settings;
    ASSERT_TRUE(settings.Load(&_m_Master, ProgramPath()));
    EXPECT_EQ(settings.Icons.size(), static_cast<std::size_t>(CountRows(_m_File, "MimeIcons")));
    ASSERT_GE(settings.Icons.size(), 8u);
    // Icon image and mask hold raw bitmap data, recognised by the BM signature at their start.
    EXPECT_EQ(settings.Icons[0].image.substr(0, 2), "BM");
    EXPECT_EQ(settings.Icons[7].mask.substr(0, 2), "BM");
    EXPECT_EQ(settings.ViewStyle, 3);
    EXPECT_EQ(settings.NewCatalogDefaultPath, ProgramPath() + "Catalogs/");
    // The dd/mm/yyyy setting becomes a format string with quoted separators and an added time
    // part.
    EXPECT_EQ(settings.DateTimeFormat, "dd'.'mm'.'yyyy hh':'nn':'ss");
    EXPECT_TRUE(settings.ShowItemsHint);
    EXPECT_EQ(settings.SizeFormat, 5);
    EXPECT_TRUE(settings.EnableMenuTranslucency);
    EXPECT_FALSE(settings.EnableHintTranslucency);
    EXPECT_TRUE(_m_Messages.Messages.empty());
}

TEST_F(SettingsTest, VersionCheck)
{
    const std::string unknown =
        "Unknown master database version!\r\n"
        "     [Windows Vista OS Hint]\r\n"
        "Please delete master.db3 file from\r\n"
        "\"Root partition:\\Users\\YourUserName\\AppData\\Local\\Virtual Store\\Program "
        "Files\\Quarnel\\\" or\r\n"
        "\"Root partition:\\Users\\YourUserName\\AppData\\Local\\Virtual Store\\Program Files "
        "(x86)\\Quarnel\\\" folder\r\n"
        "and launch Quarnel again.";
    // VersionMessage puts the given first line before a fixed hint text; each failing case below
    // must show exactly this text.
    EXPECT_EQ(TalStartupSettings::VersionMessage("Unknown master database version!"), unknown);

    // A missing Version key counts as unknown; 107, 109 or text that is not a number counts as
    // wrong.
    const struct
    {
        const char* sql;
        const char* firstLine;
    } cases[] = {
        {"delete from Configuration where Key = 'Version';", "Unknown master database version!"},
        {"update Configuration set Value = 107 where Key = 'Version';",
         "Wrong master database version!"},
        {"update Configuration set Value = 109 where Key = 'Version';",
         "Wrong master database version!"},
        {"update Configuration set Value = 'abc' where Key = 'Version';",
         "Wrong master database version!"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sql);
        // Each case starts from a fresh copy, with the connection closed around the copy, so one
        // case's change does not carry into the next.
        _m_Master.Close();
        CopyMasterDatabase(_m_Dir);
        _m_Master.Open(_m_File.c_str());
        RunSQL(_m_File, c.sql);
        _m_Messages.Messages.clear();
        TalStartupSettings settings;
        EXPECT_FALSE(settings.Load(&_m_Master, ProgramPath()));
        ASSERT_EQ(_m_Messages.Messages.size(), 1u);
        EXPECT_EQ(_m_Messages.Messages[0].text, TalStartupSettings::VersionMessage(c.firstLine));
        EXPECT_TRUE(settings.Icons.empty()); // nothing read after the check
    }

    // The version stored as text "108" is the right version.
    RunSQL(_m_File, "update Configuration set Value = '108' where Key = 'Version';");
    _m_Messages.Messages.clear();
    TalStartupSettings settings;
    EXPECT_TRUE(settings.Load(&_m_Master, ProgramPath()));
}

TEST_F(SettingsTest, CatalogTreeReaderMarksUnreadableFiles)
{
    // The volumes are inserted out of id order, so the reader's ordering by id shows in the
    // result.
    MakeSQLiteFile(_m_Dir, "music.qnc",
                   "create table Volumes(Id integer, Name text, Type integer);"
                   "insert into Volumes values(2, 'Disc B', 3), (1, 'Disc A', 0);");
    _m_Dir.Write("text.qnc", "this is not a database, only some text that is long enough");
    TalCatalogRegister catalogs(&_m_Master);
    // A relative path, a missing file and a text file that is not a database.
    catalogs.Register("Music", "./music.qnc");
    catalogs.Register("Gone", _m_Dir.File("deleted.qnc"));
    catalogs.Register("Text", _m_Dir.File("text.qnc"));

    // A connection of someone else's, open on a catalog the reader also reads.
    TalSQLiteDatabase catalogDatabase(3, 1000);
    catalogDatabase.Open(_m_Dir.File("music.qnc").c_str());
    TalCatalogTreeReader reader(&_m_Master, ProgramPath(), 1000);
    const TalCatalogTreeReader::Result result = reader.Read();
    EXPECT_TRUE(result.complete);
    ASSERT_EQ(result.catalogs.size(), 3u);
    // Catalogs come back sorted by name: Gone, Music, Text; only Music, a database with a Volumes
    // table, is valid.
    EXPECT_EQ(result.catalogs[0].name, "Gone");
    EXPECT_FALSE(result.catalogs[0].valid);
    const auto& music = result.catalogs[1];
    EXPECT_TRUE(music.valid);
    EXPECT_EQ(music.path, ProgramPath() + "music.qnc");
    ASSERT_EQ(music.volumes.size(), 2u);
    EXPECT_EQ(music.volumes[0].name, "Disc A");
    EXPECT_EQ(music.volumes[0].type, 0);
    EXPECT_EQ(music.volumes[1].id, 2);
    EXPECT_EQ(music.volumes[1].type, 3);
    EXPECT_FALSE(result.catalogs[2].valid);
    // The reader reads on connections of its own: another stays where it was,
    // and no file is left locked (a writer that never waits gets through).
    EXPECT_EQ(catalogDatabase.GetFileName(), _m_Dir.File("music.qnc"));
    TalSQLiteDatabase writer(3, 0);
    writer.Open(_m_Dir.File("music.qnc").c_str());
    writer.BeginTransaction(2);
    writer.CommitTransaction();
    EXPECT_TRUE(_m_Messages.Messages.empty());
}

// A foreign database or a zero-byte file once ended every start with "Can't
// load catalogs!"; it is now marked invalid like an unreadable file.
TEST_F(SettingsTest, CatalogTreeReaderMarksAFileWithoutVolumesInvalid)
{
    // a and c have an empty Volumes table and stay valid; b has no Volumes table and d is a
    // zero-byte file, and both are marked invalid without stopping the read.
    MakeSQLiteFile(_m_Dir, "a.qnc", "create table Volumes(Id integer, Name text, Type integer);");
    MakeSQLiteFile(_m_Dir, "b.qnc", "create table Other(x);");
    MakeSQLiteFile(_m_Dir, "c.qnc", "create table Volumes(Id integer, Name text, Type integer);");
    _m_Dir.Write("d.qnc", "");
    TalCatalogRegister catalogs(&_m_Master);
    catalogs.Register("A", _m_Dir.File("a.qnc"));
    catalogs.Register("B", _m_Dir.File("b.qnc"));
    catalogs.Register("C", _m_Dir.File("c.qnc"));
    catalogs.Register("D", _m_Dir.File("d.qnc"));
    const auto result = TalCatalogTreeReader(&_m_Master, ProgramPath(), 1000).Read();
    EXPECT_TRUE(result.complete) << result.error;
    EXPECT_TRUE(result.registerOpened);
    ASSERT_EQ(result.catalogs.size(), 4u);
    for (const auto& [index, valid] : {std::pair{0, true}, {1, false}, {2, true}, {3, false}})
        EXPECT_EQ(result.catalogs[index].valid, valid) << result.catalogs[index].name;

    // Without the Catalogs table the register cannot be opened, so the result is incomplete, has
    // no catalogs and carries the SQLite error.
    RunSQL(_m_File, "drop table Catalogs;");
    const auto noRegister = TalCatalogTreeReader(&_m_Master, ProgramPath(), 1000).Read();
    EXPECT_FALSE(noRegister.complete);
    EXPECT_FALSE(noRegister.registerOpened);
    EXPECT_TRUE(noRegister.catalogs.empty());
    EXPECT_NE(noRegister.error.find("no such table: Catalogs"), std::string::npos);
}
