/*
 * Checks TalSettingsUpgrade::Apply, which brings a settings database made by an earlier build up
 * to the current keys. It appends the new TAR extensions to an existing TAR list without repeating
 * any already there. It also adds the other-archive list and the extra import options when their
 * rows are missing. Apply returns true when it changed the database and false when it had nothing
 * to do. A failure throws TalException after undoing every change.
 */
#include "core/TalSettingsUpgrade.h"

#include "core/TalSettings.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "tests/support/MasterDatabase.h"

#include <gtest/gtest.h>

namespace
{
class SettingsUpgradeTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        _m_File = CopyMasterDatabase(_m_Dir);
        _m_Master.Open(_m_File.c_str());
    }

    // The generated database as an earlier build made it.
    void MakeItOld(const std::string& tarList)
    {
        // tarList is pasted between single quotes in the SQL, so lists passed here must hold no
        // quote.
        RunSQL(_m_File, "delete from Configuration where Key in ('KnownOtherArchiveExt', "
                        "'ImportOptionsExtra'); update Configuration set Value = '" +
                            tarList + "' where Key = 'KnownTarExt';");
    }

    TempDir _m_Dir;
    std::string _m_File;
    TalSQLiteDatabase _m_Master{3, 1000};
    TalSettings _m_Settings{&_m_Master};
};
} // namespace

TEST_F(SettingsUpgradeTest, TheGeneratedDatabaseHoldsWhatTheUpgradeAdds)
{
    // The build's lists and the upgrade's must not drift apart.
    const std::string tar = _m_Settings.ReadString("KnownTarExt");
    const std::string added = TalSettingsUpgrade::NewTarExtensions;
    ASSERT_GT(tar.size(), added.size());
    // Comparing only the tail lets the generated list hold older extensions in front of the ones
    // the upgrade appends.
    EXPECT_EQ(tar.substr(tar.size() - added.size()), added);
    EXPECT_EQ(_m_Settings.ReadString(TalSettingsUpgrade::OtherArchiveListKey),
              TalSettingsUpgrade::OtherArchiveExtensions);
    EXPECT_EQ(_m_Settings.ReadString(TalSettingsUpgrade::ImportOptionsExtraKey),
              TalSettingsUpgrade::ImportOptionsExtraDefault);
    const int rows = CountRows(_m_File, "Configuration");
    // The generated database has nothing to add, so Apply reports false and the row count stays
    // the same.
    EXPECT_FALSE(TalSettingsUpgrade::Apply(&_m_Master));
    EXPECT_EQ(CountRows(_m_File, "Configuration"), rows);
}

TEST_F(SettingsUpgradeTest, AnEarlierDatabaseGainsTheNewListsOnceAndKeepsTheUsersOwn)
{
    // The user added "mytar" and already had "xz"; both stay, xz once.
    MakeItOld("tar,tgz,gz,mytar,xz");
    ASSERT_TRUE(TalSettingsUpgrade::Apply(&_m_Master));
    // xz was already in the user's list, so only the other new extensions follow mytar, in the
    // upgrade's order.
    EXPECT_EQ(_m_Settings.ReadString("KnownTarExt"),
              "tar,tgz,gz,mytar,xz,txz,tlz,lzma,lz,tzst,zst,tlz4,lz4");
    EXPECT_EQ(_m_Settings.ReadString("KnownOtherArchiveExt"),
              "7z,cb7,cpio,ar,a,deb,udeb,ddeb,rpm,cab,lha,lzh,xar");
    EXPECT_EQ(_m_Settings.ReadString("ImportOptionsExtra"), "OtherArchive=1");
    EXPECT_FALSE(_m_Master.GetInTransaction());

    // What the user then takes out stays out: the upgrade runs once.
    RunSQL(_m_File, "update Configuration set Value = 'tar,xz' where Key = 'KnownTarExt';");
    EXPECT_FALSE(TalSettingsUpgrade::Apply(&_m_Master));
    EXPECT_EQ(_m_Settings.ReadString("KnownTarExt"), "tar,xz");

    // A database without a TAR list keeps having none; a stored extra option is kept.
    RunSQL(_m_File, "delete from Configuration where Key in ('KnownTarExt', "
                    "'KnownOtherArchiveExt'); update Configuration set Value = 'OtherArchive=0' "
                    "where Key = 'ImportOptionsExtra';");
    // With the other-archive list gone, Apply runs again and returns true, yet it makes no TAR
    // list where none was stored and keeps the stored ImportOptionsExtra value.
    EXPECT_TRUE(TalSettingsUpgrade::Apply(&_m_Master));
    EXPECT_EQ(_m_Settings.FindString("KnownTarExt"), std::nullopt);
    EXPECT_EQ(_m_Settings.ReadString("ImportOptionsExtra"), "OtherArchive=0");
}

TEST_F(SettingsUpgradeTest, AFailedUpgradeLeavesTheDatabaseAsItWas)
{
    MakeItOld("tar,gz");
    RunSQL(_m_File,
           "create trigger refuse before insert on Configuration "
           "when new.Key = 'ImportOptionsExtra' begin select raise(abort, 'refused'); end;");
    // The trigger refuses only the ImportOptionsExtra insert, yet the other-archive row and the
    // TAR list change are undone along with it.
    EXPECT_THROW(TalSettingsUpgrade::Apply(&_m_Master), TalException);
    EXPECT_FALSE(_m_Master.GetInTransaction());
    EXPECT_EQ(_m_Settings.FindString("KnownOtherArchiveExt"), std::nullopt);
    EXPECT_EQ(_m_Settings.ReadString("KnownTarExt"), "tar,gz");
}
