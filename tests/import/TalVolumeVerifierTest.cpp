// Verifying a drive against its volume on a tree the test changes.
#include "import/TalVolumeVerifier.h"

#include "import/TalVolumeChecksums.h"
#include "import/TalVolumeScanner.h"
#include "import/TalVolumeUpdater.h"
#include "tests/import/ImportFixture.h"
#include "tests/import/RecordingObserver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RootBypassOff.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using Kind = TalVolumeVerifier::Kind;
using Difference = TalVolumeVerifier::Difference;

// Runs the command through the shell with its output thrown away. The braces make the redirection
// cover every part of a compound command, and a nonzero exit fails the test with the command as
// the message.
void Shell(const std::string& command)
{
    ASSERT_EQ(std::system(("{ " + command + "; } >/dev/null 2>&1").c_str()), 0) << command;
}

// Changes one byte in place and puts the file's times back, as silent
// corruption leaves a file.
void FlipByteKeepingTimes(const std::string& path, off_t offset)
{
    // The times are read before the write, because writing the byte moves the modification time.
    struct stat before;
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const int handle = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(handle, 0);
    char byte = 0;
    ASSERT_EQ(::pread(handle, &byte, 1, offset), 1);
    // XOR with 0x01 flips the lowest bit, so the byte always differs while the size stays the
    // same.
    byte = static_cast<char>(byte ^ 0x01);
    ASSERT_EQ(::pwrite(handle, &byte, 1, offset), 1);
    ::close(handle);
    // utimensat takes the access time and then the modification time. Restoring both leaves size
    // and times as the catalog recorded them, so only a content comparison can notice the change.
    // The change time still moves, since no call can set it.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Each test starts from a fresh tree of six files, one of them empty and two folders deep. Import
// catalogues it as volume "Vol", ChangeTree alters it once for each kind of difference, and Verify
// checks the catalog against it.
class TalVolumeVerifierTest : public ::testing::Test
{
  protected:
    TalVolumeVerifierTest()
    {
        fixture.MakeFile("same.txt", 100);
        fixture.MakeFile("flipped.bin", 2500000);
        fixture.MakeFile("grown.txt", 10);
        fixture.MakeFile("sub/gone.txt", 5);
        fixture.MakeFile("sub/locked.txt", 5);
        fixture.MakeFile("sub/deep/empty", 0);
    }

    // With checksums the scanner also records file contents, and that is what lets Verify report
    // ContentChanged. Without them, only names, sizes and times are there to compare.
    void Import(bool checksums)
    {
        TalVolumeScanner scanner(&fixture.Catalog, nullptr, nullptr);
        TalVolumeChecksums writer;
        if (checksums)
            scanner.SetChecksums(&writer);
        ASSERT_EQ(scanner.Import({fixture.Tree(), "Vol", "", 0}).outcome,
                  TalVolumeScanner::Outcome::Created);
    }

    // Five changes: a bit flipped with the times kept, four bytes appended so grown.txt goes from
    // 10 to 14 bytes, a file removed, a file added, and a file left with no permissions.
    void ChangeTree()
    {
        const std::string tree = fixture.Tree();
        FlipByteKeepingTimes(tree + "/flipped.bin", 1234567);
        Shell("printf more >> '" + tree + "/grown.txt'");
        fs::remove(tree + "/sub/gone.txt");
        fixture.MakeFile("sub/deep/new.txt", 3);
        ::chmod((tree + "/sub/locked.txt").c_str(), 0);
    }

    TalVolumeVerifier::Result Verify(const std::string& from = "")
    {
        // The guard lives until Verify returns. Mode 0 keeps a file unreadable only where
        // permission checks apply, and root skips them.
        TalVolumeVerifier verifier(&fixture.Catalog, &observer);
        RootBypassOff bypassOff;
        // An empty from verifies against the folder recorded at import, as the report's head line
        // shows. A path verifies the same volume at the place it is mounted now.
        return verifier.Verify({1, from});
    }

    ImportFixture fixture;
    MessageRecorder messages;
    RecordingObserver observer;
};

TEST_F(TalVolumeVerifierTest, ReportsEachKindOfDifferenceAndChangesNothing)
{
    // Straight after import nothing differs.
    Import(true);
    EXPECT_TRUE(Verify().Differences.empty());
    // The same files where the drive is mounted now.
    Shell("cp -a '" + fixture.Tree() + "' '" + fixture.Dir.File("mounted") + "'");
    // cp -a keeps times and modes, so the copy matches on every count, and all six files, the
    // empty one included, are compared by content.
    const TalVolumeVerifier::Result elsewhere = Verify(fixture.Dir.File("mounted"));
    EXPECT_EQ(elsewhere.outcome, TalVolumeVerifier::Outcome::Verified);
    EXPECT_TRUE(elsewhere.Differences.empty());
    EXPECT_EQ(elsewhere.ContentsCompared, 6);

    ChangeTree();
    // Taking the dump before and comparing it after shows that verifying writes nothing to the
    // catalog.
    const std::string before = fixture.Dump();
    const TalVolumeVerifier::Result result = Verify();
    EXPECT_EQ(fixture.Dump(), before);
    ASSERT_EQ(result.outcome, TalVolumeVerifier::Outcome::Verified);
    EXPECT_TRUE(result.HasChecksums);
    // Differences come sorted by path, each with a single kind. flipped.bin kept its size and
    // times, so only its checksum tells it apart.
    EXPECT_EQ(result.Differences, (std::vector<Difference>{{Kind::ContentChanged, "flipped.bin"},
                                                           {Kind::Changed, "grown.txt"},
                                                           {Kind::Added, "sub/deep/new.txt"},
                                                           {Kind::Missing, "sub/gone.txt"},
                                                           {Kind::Unreadable, "sub/locked.txt"}}));
    // Six files were catalogued and one is gone, which leaves 5 compared.
    EXPECT_EQ(result.FilesCompared, 5);
    // The report is a head line, then one tab-separated line per difference in the same order,
    // then a summary counting each kind.
    EXPECT_EQ(TalVolumeVerifier::Report(result),
              "Volume \"Vol\" verified against " + fixture.Tree() +
                  "\n"
                  "content changed\tflipped.bin\n"
                  "changed\tgrown.txt\n"
                  "added\tsub/deep/new.txt\n"
                  "missing\tsub/gone.txt\n"
                  "unreadable\tsub/locked.txt\n"
                  "5 differences: 1 missing, 1 added, 1 changed, 1 content changed, 1 "
                  "unreadable; 5 files compared, 4 by content.\n");
    ::chmod((fixture.Tree() + "/sub/locked.txt").c_str(), 0600);
}

TEST_F(TalVolumeVerifierTest, WithoutChecksumsContentIsNotComparedAndTheHeadSaysSo)
{
    // Imported without checksums, the tree then gets the same five changes.
    Import(false);
    ChangeTree();
    const TalVolumeVerifier::Result result = Verify();
    EXPECT_FALSE(result.HasChecksums);
    EXPECT_EQ(result.ContentsCompared, 0);
    // flipped.bin passes on size and times alone, and sub/locked.txt is not reported as
    // unreadable.
    EXPECT_EQ(result.Differences, (std::vector<Difference>{{Kind::Changed, "grown.txt"},
                                                           {Kind::Added, "sub/deep/new.txt"},
                                                           {Kind::Missing, "sub/gone.txt"}}));
    EXPECT_NE(TalVolumeVerifier::Report(result).find(
                  "\nThe volume has no checksums: contents were not compared.\n"),
              std::string::npos);
    ::chmod((fixture.Tree() + "/sub/locked.txt").c_str(), 0600);
}

TEST_F(TalVolumeVerifierTest, AFolderThatIsNotThereIsRefusedAsUpdateRefusesIt)
{
    Import(true);
    const std::string missing = fixture.Dir.File("unplugged");
    // A folder that does not exist is refused with exactly the message the updater gives for it.
    const TalVolumeVerifier::Result result = Verify(missing);
    EXPECT_EQ(result.outcome, TalVolumeVerifier::Outcome::Refused);
    ASSERT_EQ(messages.Messages.size(), 2u); // "Volume created!" first
    EXPECT_EQ(messages.Messages[1].text, TalVolumeUpdater::FolderNotThere("Vol", missing));

    // Stopped, it reports nothing.
    TalVolumeVerifier verifier(&fixture.Catalog, &observer);
    // Each time the observer gets events it asks for a stop, so the first batch stops the walk.
    observer.OnEvents = [&verifier] { verifier.RequestStop(); };
    fixture.MakeFile("more/x", 1);
    // Over three hundred new files that a finished verify would report as added. A stopped verify
    // must report none of them.
    for (int i = 0; i < 300; ++i)
        fixture.MakeFile("more/f" + std::to_string(i), 1);
    const TalVolumeVerifier::Result stopped = verifier.Verify({1, ""});
    EXPECT_EQ(stopped.outcome, TalVolumeVerifier::Outcome::Stopped);
    EXPECT_TRUE(stopped.Differences.empty());
}
} // namespace
