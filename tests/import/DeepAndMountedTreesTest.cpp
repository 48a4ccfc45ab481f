// Trees the walk must take whole however deep they go, and mount points it
// must not wander into: import, update and verify.
#include "import/TalDescriptionPipeline.h"
#include "import/TalVolumeChecksums.h"
#include "import/TalVolumeScanner.h"
#include "import/TalVolumeUpdater.h"
#include "import/TalVolumeVerifier.h"
#include "tests/import/ImportFixture.h"
#include "tests/support/DeepTree.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RootBypassOff.h"
#include "tests/support/ScratchMount.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <zlib.h>

namespace
{
namespace fs = std::filesystem;

// Each recorded message as "title: text" in recorded order, so a whole run's messages compare at
// once, e.g. "INFO: Volume created!".
std::vector<std::string> Texts(const MessageRecorder& recorder)
{
    std::vector<std::string> texts;
    for (const auto& message : recorder.Messages)
        texts.push_back(message.title + ": " + message.text);
    return texts;
}

// A stored description, inflated by zlib itself up to its closing zero.
std::string Description(const ImportFixture& fixture, const std::string& name)
{
    // hex() gives two hex digits per byte of the blob. The name is pasted into the SQL as it is,
    // so it must not hold a single quote.
    const std::string hex =
        fixture.Row("select hex(Comment) from Files1 where Name = '" + name + "'");
    std::string blob;
    // Each pair of digits back to one byte, e.g. "4C" gives 'L'; an odd last digit is dropped.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        blob += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    // At most 64 KiB can be inflated; a longer description makes uncompress fail, and the result
    // is "<not zlib>".
    std::string out(1 << 16, '\0');
    uLongf size = out.size();
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(blob.data()), blob.size()) != Z_OK)
        return "<not zlib>";
    out.resize(size);
    // Cut at the first zero byte; if there is none, find gives npos and the whole text is kept.
    return out.substr(0, out.find('\0'));
}

class DeepAndMountedTreesTest : public ::testing::Test
{
  protected:
    DeepAndMountedTreesTest()
    {
        lists.SetStored(TalExtensionLists::Text, "txt");
        lists.SetStored(TalExtensionLists::Image, "png");
    }

    // Each call builds its own pipeline, checksums and scanner, so only the catalog carries over
    // from one run to the next. cross goes to SetCrossFileSystems.
    TalVolumeScanner::Result Import(bool cross = false)
    {
        TalDescriptionPipeline pipeline(options, lists);
        // One helper process: it reaches long paths on its own.
        pipeline.SetHelpers({}, 1);
        TalVolumeScanner scanner(&fixture.Catalog, nullptr, &pipeline);
        TalVolumeChecksums checksums;
        scanner.SetChecksums(&checksums);
        scanner.SetCrossFileSystems(cross);
        return scanner.Import({fixture.Tree(), "Vol", "", 0});
    }

    TalVolumeUpdater::Result Update(bool cross = false)
    {
        TalDescriptionPipeline pipeline(options, lists);
        pipeline.SetHelpers({}, 1);
        TalVolumeUpdater updater(&fixture.Catalog, nullptr, &pipeline);
        TalVolumeChecksums checksums;
        updater.SetChecksums(&checksums);
        updater.SetCrossFileSystems(cross);
        // Volume 1 is the one Import made, since the fixture's catalog starts fresh.
        return updater.Update({1, ""});
    }

    TalVolumeVerifier::Result Verify()
    {
        TalVolumeVerifier verifier(&fixture.Catalog, nullptr);
        return verifier.Verify({1, ""});
    }

    // Every folder and file of volume 1 by its path below the root.
    std::vector<std::string> Recorded() const
    {
        // substr counts from 1, so starting at root.size() + 1 drops exactly the root and its
        // slash, e.g. a root "/t/tree/" of 8 characters starts at 9.
        const std::string root = fixture.Tree() + "/";
        std::vector<std::string> paths = fixture.Rows(
            "select substr(Path || Name, " + std::to_string(root.size() + 1) + ") from Folders1");
        // A file at the root has no folder row: the left join yields NULL, coalesce turns the
        // prefix into "", and the extension is added with its dot only when Ext is not NULL.
        for (const std::string& file :
             fixture.Rows("select coalesce(substr(d.Path || d.Name || '/', " +
                          std::to_string(root.size() + 1) +
                          "), '') || f.Name || coalesce('.' || f.Ext, '') from Files1 f "
                          "left join Folders1 d on d.Id = f.ParentId"))
            paths.push_back(file);
        // Sorted, so the order of the catalog's rows does not affect the comparison.
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    ImportFixture fixture;
    MessageRecorder messages;
    TalImportOptions options;
    TalExtensionLists lists;
};
} // namespace

// 70 folders of 120-byte names, paths past 8 KiB: every folder and file is
// recorded, described and hashed; the update and the verify find them all.
TEST_F(DeepAndMountedTreesTest, TreesPastAnyPathLengthAreTakenWhole)
{
    // 70 names of 120 bytes, each with its slash, make at least 70 × 121 = 8470 bytes below the
    // root, which the next line checks against 8192.
    const DeepTree deep(fixture.Tree(), 70, 120);
    ASSERT_GT(deep.Files().back().size(), 8192u);
    const std::string picture = fixture.Dir.File("red.png");
    // ImageMagick's convert makes an 8 × 6 red PNG outside the tree; the test fails if the command
    // does not return 0.
    ASSERT_EQ(std::system(("convert -size 8x6 xc:red " + picture).c_str()), 0);
    const std::string pictureAt = deep.Folders().back() + "/red.png";
    // Copied through DeepTree::Write into the deepest folder, whose path is past 8 KiB.
    deep.Write(pictureAt,
               [&picture]
               {
                   std::ifstream in(picture, std::ios::binary);
                   return std::string(std::istreambuf_iterator<char>(in), {});
               }());

    const TalVolumeScanner::Result imported = Import();
    ASSERT_EQ(imported.outcome, TalVolumeScanner::Outcome::Created);
    EXPECT_EQ(Texts(messages), (std::vector<std::string>{"INFO: Volume created!"}));
    EXPECT_TRUE(imported.UnreadableFolders.empty());
    // All paths are relative to the root, like those Recorded() returns, and sorted the same way.
    std::vector<std::string> expected = deep.Folders();
    expected.insert(expected.end(), deep.Files().begin(), deep.Files().end());
    expected.push_back(pictureAt);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Recorded(), expected);
    // 71 files are DeepTree's 70 plus red.png; every one gets a checksum row.
    EXPECT_EQ(imported.FoldersCount, 70);
    EXPECT_EQ(imported.FilesCount, 71);
    // The deepest text and picture were read through their folder's handle.
    EXPECT_EQ(Description(fixture, "file-70"), "level 70\n");
    // Row joins columns with "|": FileType 1 and a Comment that is not NULL.
    EXPECT_EQ(fixture.Row("select FileType, Comment is not null from Files1 where Name = 'red'"),
              "1|1");
    EXPECT_EQ(fixture.Row("select count(*) from Checksums1"), "71");

    // Only the deepest file changes, so the update must count 1 changed and the other 70
    // unchanged.
    deep.Write(deep.Files().back(), "changed at the bottom\n");
    const TalVolumeUpdater::Result updated = Update();
    ASSERT_EQ(updated.outcome, TalVolumeUpdater::Outcome::Updated);
    EXPECT_EQ(updated.Changed, 1);
    EXPECT_EQ(updated.Unchanged, 70);
    EXPECT_EQ(Recorded(), expected);
    EXPECT_EQ(Description(fixture, "file-70"), "changed at the bottom\n");
    // The count stays 71: the changed file adds no second checksum row.
    EXPECT_EQ(fixture.Row("select count(*) from Checksums1"), "71");

    const TalVolumeVerifier::Result verified = Verify();
    ASSERT_EQ(verified.outcome, TalVolumeVerifier::Outcome::Verified);
    EXPECT_TRUE(verified.Differences.empty());
    EXPECT_EQ(verified.FilesCompared, 71);
    EXPECT_EQ(verified.ContentsCompared, 71);
    // A file made after the clean verify; the next verify reports it alone, as Added, by its path
    // below the root.
    deep.Write(deep.Folders().back() + "/new.txt", "new");
    EXPECT_EQ(Verify().Differences,
              (std::vector<TalVolumeVerifier::Difference>{
                  {TalVolumeVerifier::Kind::Added, deep.Folders().back() + "/new.txt"}}));
}

// What still cannot be read is said at the end, not only recorded empty.
TEST_F(DeepAndMountedTreesTest, UnreadableFoldersAreCountedInTheMessage)
{
    // Two folders made unreadable: one at the top, one nested below a readable folder.
    fixture.MakeFile("open/a", 1);
    fixture.MakeFile("closed/secret", 1);
    fixture.MakeFile("open/shut/secret", 1);
    // Mode 0 takes every permission from both folders.
    chmod((fixture.Tree() + "/closed").c_str(), 0);
    chmod((fixture.Tree() + "/open/shut").c_str(), 0);
    {
        RootBypassOff noBypass;
        const TalVolumeScanner::Result result = Import();
        ASSERT_EQ(result.outcome, TalVolumeScanner::Outcome::Created);
        std::vector<std::string> unreadable = result.UnreadableFolders;
        std::sort(unreadable.begin(), unreadable.end());
        if (unreadable.empty())
            GTEST_SKIP() << "permissions are not enforced here";
        EXPECT_EQ(unreadable, (std::vector<std::string>{fixture.Tree() + "/closed",
                                                        fixture.Tree() + "/open/shut"}));
        // Exactly one message: the creation text, then the two folders in the order the result
        // holds them.
        ASSERT_EQ(messages.Messages.size(), 1u);
        EXPECT_EQ(messages.Messages[0].text,
                  "Volume created!\n\n2 folders could not be read: " + result.UnreadableFolders[0] +
                      ", " + result.UnreadableFolders[1] + ".");
        const TalVolumeUpdater::Result updated = Update();
        EXPECT_EQ(updated.UnreadableFolders, result.UnreadableFolders);
        // The one unchanged file is open/a, the only file the walk can reach; the tail is the same
        // text the scanner's LeftOutText builds.
        EXPECT_EQ(TalVolumeUpdater::Summary(updated),
                  "Volume updated: 0 files added, 0 removed, 0 changed, 1 unchanged.\n\n" +
                      TalVolumeScanner::LeftOutText(result.UnreadableFolders, {}));
        const TalVolumeVerifier::Result verified = Verify();
        EXPECT_EQ(verified.UnreadableFolders.size(), 2u);
        EXPECT_NE(TalVolumeVerifier::Summary(verified).find("; 2 folders could not be read."),
                  std::string::npos);
    }
    // 0755 makes both folders readable and enterable again, so their contents can be reached after
    // the test.
    chmod((fixture.Tree() + "/closed").c_str(), 0755);
    chmod((fixture.Tree() + "/open/shut").c_str(), 0755);
}

TEST_F(DeepAndMountedTreesTest, LeftOutTextNamesAtMostFivePaths)
{
    // No paths at all give an empty text, not a line saying zero.
    EXPECT_EQ(TalVolumeScanner::LeftOutText({}, {}), "");
    EXPECT_EQ(TalVolumeScanner::LeftOutText({"/a"}, {}), "1 folder could not be read: /a.");
    EXPECT_EQ(TalVolumeScanner::LeftOutText({}, {"/proc", "/sys"}),
              "2 other file systems not entered: /proc, /sys.");
    // Seven paths name only the first five and then "and 2 more"; each list is on its own line.
    EXPECT_EQ(TalVolumeScanner::LeftOutText({"/1", "/2", "/3", "/4", "/5", "/6", "/7"}, {"/m"}),
              "7 folders could not be read: /1, /2, /3, /4, /5 and 2 more.\n"
              "1 other file system not entered: /m.");
}

// A tmpfs and a proc instance mounted inside the tree: recorded as empty
// folders and named in the message; with crossing asked for, the tmpfs is
// walked and the proc instance still is not. Verify compares what was walked.
TEST_F(DeepAndMountedTreesTest, OtherFileSystemsAreRecordedEmptyUnlessAsked)
{
    fixture.MakeFile("plain.txt", 3);
    const std::string memory = fixture.MakeFolder("memory");
    const std::string kernel = fixture.MakeFolder("kernel");
    const ScratchMount memoryMount("tmpfs", memory);
    const ScratchMount kernelMount("proc", kernel);
    if (!memoryMount.Mounted() || !kernelMount.Mounted())
        GTEST_SKIP() << "mounting needs root: " << std::strerror(errno);
    // Written after the mount, so inside.txt is on the tmpfs and not in the folder beneath it.
    fixture.MakeFile("memory/inside.txt", 5);

    const TalVolumeScanner::Result staying = Import();
    ASSERT_EQ(staying.outcome, TalVolumeScanner::Outcome::Created);
    std::vector<std::string> left = staying.OtherFileSystems;
    std::sort(left.begin(), left.end());
    // Sorted, because the order in which the walk meets the two mount points is not fixed here.
    EXPECT_EQ(left, (std::vector<std::string>{kernel, memory}));
    EXPECT_EQ(Texts(messages),
              (std::vector<std::string>{
                  "INFO: Volume created!\n\n2 other file systems not entered: " +
                  staying.OtherFileSystems[0] + ", " + staying.OtherFileSystems[1] + "."}));
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"kernel", "memory", "plain.txt"}));
    // The two mount points count as folders; inside.txt, below one of them, is not counted.
    EXPECT_EQ(fixture.Row("select FoldersCount, FilesCount from Volumes"), "2|1");
    // Nothing below the mount points was recorded, so nothing there is compared.
    EXPECT_TRUE(Verify().Differences.empty());

    // The update crosses into the tmpfs, but proc still appears as a file system not entered.
    const TalVolumeUpdater::Result crossing = Update(true);
    ASSERT_EQ(crossing.outcome, TalVolumeUpdater::Outcome::Updated);
    EXPECT_EQ(crossing.OtherFileSystems, (std::vector<std::string>{kernel}));
    // The one added file is memory/inside.txt.
    EXPECT_EQ(crossing.Added, 1);
    EXPECT_EQ(Recorded(),
              (std::vector<std::string>{"kernel", "memory", "memory/inside.txt", "plain.txt"}));
    // Recorded below its mount point now, the tmpfs is compared.
    fixture.MakeFile("memory/later.txt", 1);
    // later.txt is made after the update, so Verify reports it as Added, by its path below the
    // root.
    EXPECT_EQ(Verify().Differences, (std::vector<TalVolumeVerifier::Difference>{
                                        {TalVolumeVerifier::Kind::Added, "memory/later.txt"}}));
}
