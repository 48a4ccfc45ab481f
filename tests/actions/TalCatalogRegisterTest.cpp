/*
 * Tests the catalog register kept in a copy of the master database: entries are added, listed,
 * found, renamed and removed, and failures surface as TalException. Each test gets a fresh copy,
 * and the register works through the fixture's open connection to it.
 */
#include "actions/TalCatalogRegister.h"

#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "tests/support/MasterDatabase.h"

#include <gtest/gtest.h>

namespace
{
class TalCatalogRegisterTest : public ::testing::Test
{
  protected:
    void SetUp() override { _m_Master.Open(CopyMasterDatabase(_m_Dir).c_str()); }

    TempDir _m_Dir;
    TalSQLiteDatabase _m_Master{3, 1000};
    TalCatalogRegister _m_Register{&_m_Master};
};
} // namespace

TEST_F(TalCatalogRegisterTest, RegisterListFindRenameRemove)
{
    EXPECT_TRUE(_m_Register.List().empty());
    _m_Register.Register("Music", "/media/music.qnc");
    _m_Register.Register("Archive's \"old\"", "./old.qnc"); // quotes are data
    _m_Register.Register("Backups", "/srv/backups.qnc");

    auto entries = _m_Register.List();
    ASSERT_EQ(entries.size(), 3u);
    // List sorts by name rather than by insertion order: Music was registered first but comes
    // last.
    EXPECT_EQ(entries[0].name, "Archive's \"old\"");
    EXPECT_EQ(entries[0].path, "./old.qnc"); // stored as typed
    EXPECT_EQ(entries[1].name, "Backups");
    EXPECT_EQ(entries[2].name, "Music");
    EXPECT_NE(entries[1].id, entries[2].id);

    const auto music = _m_Register.FindByName("Music");
    ASSERT_TRUE(music);
    EXPECT_EQ(music->path, "/media/music.qnc");
    // The second argument is an id to leave out, so a name check can skip the entry's own row;
    // with any other id, Music is found.
    EXPECT_FALSE(_m_Register.FindByName("Music", music->id)); // only itself has that name
    EXPECT_TRUE(_m_Register.FindByName("Music", music->id + 100));
    // A lower-case spelling finds nothing, so the lookup does not ignore case.
    EXPECT_FALSE(_m_Register.FindByName("music")); // names compare exactly

    _m_Register.RenameById(music->id, "Songs");
    _m_Register.RenameByName("Backups", "Copies");
    _m_Register.Remove("Archive's \"old\"");
    entries = _m_Register.List();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Copies");
    EXPECT_EQ(entries[1].name, "Songs");
    EXPECT_EQ(entries[1].id, music->id);
}

TEST_F(TalCatalogRegisterTest, FailuresRaise)
{
    // Dropping the table through another connection makes both listing and registering throw; a
    // register with a null database also throws on List.
    RunSQL(_m_Master.GetFileName(), "drop table Catalogs;");
    EXPECT_THROW(_m_Register.List(), TalException);
    EXPECT_THROW(_m_Register.Register("A", "/a.qnc"), TalException);
    EXPECT_THROW(TalCatalogRegister(nullptr).List(), TalException);
}
