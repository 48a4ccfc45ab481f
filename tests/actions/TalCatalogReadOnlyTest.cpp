/*
 * Checks that the manager refuses every catalog-writing action on a catalog made read-only in each
 * of four ways. It builds one catalog with a volume and records its bytes and the register. Then,
 * for each read-only kind that can be set up here, it runs every writing action and expects false
 * with the read-only message last. The read-only verify action must still pass without any
 * message. Kinds that cannot be made are skipped, and the whole test is skipped if none could be.
 */
#include "actions/TalCatalogManager.h"
#include "tests/actions/ManagerFixture.h"
#include "tests/support/CatalogFile.h"
#include "tests/support/ReadOnlyPlace.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using Answer = TalMessageSink::Answer;
using Kind = ReadOnlyPlace::Kind;

class ReadOnlyCatalogTest : public ManagerFixture
{
};

// Every action that would write a catalog this user cannot write stops with
// one message naming the file, before asking SQLite, and leaves the file and
// the register as they were; verify, which only reads, goes on.
TEST_F(ReadOnlyCatalogTest, WritingActionsStopWithOneMessageAndChangeNothing)
{
    // A folder of its own gives the folder-permission kind a folder holding just this catalog to
    // take write rights from.
    std::filesystem::create_directory(InFolder("kept"));
    const std::string path = MakeCatalog("kept/kept.qnc", "Kept");
    std::int32_t volume = 0;
    {
        // This separate connection is closed at the end of the block, so no handle on the file is
        // left open once the file is made read-only.
        TalSQLiteDatabase database(3, 200);
        database.Open(path.c_str());
        volume = AddTestVolume(database, "Disk", 1, 2, 3);
    }
    // Both snapshots are taken before any kind is applied, and both must still match after every
    // kind has run.
    const std::string before = FileBytes(path);
    const auto registered = Registered();
    const std::string message = path + " is read-only: no write permission on the file or on its "
                                       "folder, or a read-only file system";
    // Each entry pairs a trace label with an action that must be refused; CanAddVolume and
    // CanUpdateVolume count as writing actions here.
    const struct
    {
        const char* name;
        std::function<bool()> action;
    } actions[] = {
        {"rename catalog",
         [&] { return _m_Manager->RenameCatalog(CatalogNode("Kept", path), "Renamed"); }},
        {"compact catalog", [&] { return _m_Manager->CompactCatalog(CatalogNode("Kept", path)); }},
        {"add volume", [&] { return _m_Manager->CanAddVolume(CatalogNode("Kept", path)); }},
        {"update volume", [&] { return _m_Manager->CanUpdateVolume(VolumeNode(path, volume)); }},
        {"rename volume",
         [&] { return _m_Manager->RenameVolume(VolumeNode(path, volume), "Other"); }},
        {"delete volume", [&] { return _m_Manager->DeleteVolume(VolumeNode(path, volume)); }},
    };
    int made = 0;
    for (const Kind kind :
         {Kind::FilePermission, Kind::FolderPermission, Kind::ReadOnlyMount, Kind::Immutable})
    {
        SCOPED_TRACE(ReadOnlyPlace::Name(kind));
        _m_Catalog.Close(); // opened afresh, as after a start
        // The place is built anew on each pass, so each kind is set up on its own; Active reports
        // whether this kind could be set up.
        const ReadOnlyPlace place(kind, path);
        if (!place.Active())
        {
            std::printf("skipped: a %s cannot be made here\n", ReadOnlyPlace::Name(kind));
            continue;
        }
        ++made;
        for (const auto& a : actions)
        {
            SCOPED_TRACE(a.name);
            _m_Messages.Messages.clear();
            // A Yes is queued for actions that ask for confirmation, such as delete volume, so a
            // refusal comes from the read-only check and not from a No answer.
            _m_Messages.Answers = {Answer::Yes};
            EXPECT_FALSE(a.action());
            ASSERT_FALSE(_m_Messages.Messages.empty());
            EXPECT_EQ(MessageTexts().back(), message);
        }
        _m_Messages.Messages.clear();
        EXPECT_TRUE(_m_Manager->CanVerifyVolume(VolumeNode(path, volume)));
        EXPECT_TRUE(_m_Messages.Messages.empty());
        _m_Catalog.Close();
    }
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(Registered(), registered);
    // made counts the kinds actually set up; with zero nothing was checked, so the test reports
    // itself skipped instead of passed.
    if (made == 0)
        GTEST_SKIP() << "no read-only catalog can be made here";
}
