/*
 * Tests that TalDirectoryTree walks a folder tree depth first through Next, Enter and Leave,
 * reports why it refuses a folder, and stays within its handle bound. A recursive Walker drives
 * the tree: each folder entry is entered, walked and left in that order, so every "+" step is
 * matched by one "-" even when Enter refuses. The Walker also records the peak open handles, the
 * peak process descriptors and the longest relative path. WalkAll builds a fresh tree with a
 * chosen bound and returns only the steps, so walks under different bounds can be compared step
 * for step.
 */
#include "platform/TalDirectoryTree.h"

#include "tests/support/DeepTree.h"
#include "tests/support/RootBypassOff.h"
#include "tests/support/ScratchMount.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
namespace fs = std::filesystem;
using Refusal = TalDirectoryTree::Refusal;

// Counts the entries of /proc/self/fd, which lists the process's open descriptors; the iterator's
// own descriptor is counted each time, so only differences between two counts mean anything.
int OpenDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// One line per step, paths below the root: "+ path" entering (with a refusal
// other than None after it), "path" for an entry, "-" leaving.
struct Walker
{
    // Borrowed, not owned; the caller's tree must outlive the walk.
    TalDirectoryTree& Tree;
    bool Cross = false;
    std::vector<std::string> Steps;
    std::size_t MostHandles = 0;
    int MostDescriptors = 0;
    std::size_t MostLength = 0;

    // Reads the current folder to its end and recurses right after each Enter, so the tree's
    // current folder always matches the recursion depth; below is the path from the root, empty at
    // the top, so top entries get no leading slash.
    void Walk(const std::string& below)
    {
        TalDirectoryEntry entry;
        while (Tree.Next(entry))
        {
            // A refused folder still yields a "." entry, which would otherwise be recorded as a
            // file step.
            if (entry.Name == ".")
                continue;
            const std::string path = below.empty() ? entry.Name : below + "/" + entry.Name;
            MostLength = std::max(MostLength, path.size());
            if (!entry.IsFolder())
            {
                Steps.push_back(path);
                continue;
            }
            // Walk and Leave follow even a refused Enter, so steps stay balanced; the refusal only
            // adds text after the path, e.g. "+ memory other tmpfs".
            const Refusal refusal = Tree.Enter(entry, Cross);
            Steps.push_back("+ " + path +
                            (refusal == Refusal::None ? ""
                             : refusal == Refusal::Unreadable
                                 ? " unreadable " + std::to_string(Tree.LastError())
                             : refusal == Refusal::OtherFileSystem
                                 ? " other " + Tree.RefusedType()
                                 : " pseudo " + Tree.RefusedType()));
            MostHandles = std::max(MostHandles, Tree.OpenHandles());
            MostDescriptors = std::max(MostDescriptors, OpenDescriptors());
            Walk(path);
            Tree.Leave();
            Steps.push_back("-");
        }
    }
};

std::vector<std::string> WalkAll(const std::string& root, std::size_t maxHandles,
                                 bool cross = false)
{
    TalDirectoryTree tree(TalDirectoryLister::Detail::Full, maxHandles);
    // EXPECT, not ASSERT: ASSERT cannot be used in a function that returns a value, and a failed
    // open still yields steps that the caller's comparison rejects.
    EXPECT_EQ(tree.OpenRoot(root), Refusal::None);
    Walker walker{tree, cross};
    walker.Walk("");
    return walker.Steps;
}
} // namespace

// 70 folders of 120-byte names, past 8 KiB: every folder and file is met,
// through no more handles than the bound however deep the walk goes.
TEST(TalDirectoryTree, WalksPastAnyPathLengthWithBoundedHandles)
{
    TempDir dir;
    const DeepTree deep(dir.File("deep"), 70, 120);
    // The deepest file's relative path must pass 8 KiB, or the walk would never go past PATH_MAX.
    ASSERT_GT(deep.Files().back().size(), 8192u);
    const int before = OpenDescriptors();

    TalDirectoryTree tree(TalDirectoryLister::Detail::Full);
    ASSERT_EQ(tree.OpenRoot(deep.Root()), Refusal::None);
    Walker walker{tree};
    walker.Walk("");

    // Drops "-" steps and the "+ " marker, so folders and files compare as one set of paths.
    std::vector<std::string> found;
    for (const std::string& step : walker.Steps)
        if (step != "-")
            found.push_back(step.rfind("+ ", 0) == 0 ? step.substr(2) : step);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < deep.Folders().size(); ++i)
    {
        expected.push_back(deep.Folders()[i]);
        expected.push_back(deep.Files()[i]);
    }
    // Only membership is checked here; order is checked in FewHandlesGiveTheSameWalk.
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    EXPECT_GT(walker.MostLength, std::size_t{PATH_MAX});
    // The walk is deep enough to reach the bound exactly, and the process gains no more
    // descriptors than that bound.
    EXPECT_EQ(walker.MostHandles, TalDirectoryTree::MaxHandles);
    EXPECT_LE(walker.MostDescriptors - before, static_cast<int>(TalDirectoryTree::MaxHandles));
}

// Few handles for a bushy tree: folders closed on the way down are listed
// on from memory and opened again on the way up, giving the very walk that
// holds every folder open.
TEST(TalDirectoryTree, FewHandlesGiveTheSameWalk)
{
    TempDir dir;
    std::string path = dir.File("t");
    // Builds t/d0/.../d8; t and each of d0 to d7 also hold s0, s1 and s2 (each with a leaf folder)
    // and files f0, f1 and f2, while d8 stays empty.
    for (int depth = 0; depth < 9; ++depth)
    {
        for (int sibling = 0; sibling < 3; ++sibling)
        {
            fs::create_directories(path + "/s" + std::to_string(sibling) + "/leaf");
            dir.Write(fs::relative(path, dir.Path()).string() + "/f" + std::to_string(sibling),
                      "x");
        }
        path += "/d" + std::to_string(depth);
        fs::create_directories(path);
    }
    // Each level gives 15 steps for its siblings and files, plus "+ dN" and "-", 17 in all, so
    // nine levels give 153 steps.
    const std::vector<std::string> unbounded = WalkAll(dir.File("t"), 1000);
    ASSERT_GT(unbounded.size(), 100u);
    // Compared unsorted, so order must match as well as content.
    for (std::size_t handles : {3, 4, 7})
    {
        SCOPED_TRACE(handles);
        EXPECT_EQ(WalkAll(dir.File("t"), handles), unbounded);
    }
}

TEST(TalDirectoryTree, UnreadableFolderGivesItsOwnEntryOnly)
{
    TempDir dir;
    dir.Write("a", "");
    fs::create_directories(dir.File("closed/inner"));
    chmod(dir.File("closed").c_str(), 0);
    RootBypassOff noBypass;
    TalDirectoryTree tree(TalDirectoryLister::Detail::Full);
    ASSERT_EQ(tree.OpenRoot(dir.Path().string()), Refusal::None);
    TalDirectoryEntry entry;
    while (tree.Next(entry) && entry.Name != "closed")
    {
    }
    ASSERT_EQ(entry.Name, "closed");
    // A folder of mode 0 should be refused; if Enter succeeds, permissions are not enforced and
    // the test skips.
    if (tree.Enter(entry, false) == Refusal::None)
        GTEST_SKIP() << "permissions are not enforced here";
    EXPECT_EQ(tree.LastError(), EACCES);
    // A refused folder is still entered: it lists a single "." entry, and Leave is still required.
    ASSERT_TRUE(tree.Next(entry));
    EXPECT_EQ(entry.Name, ".");
    EXPECT_FALSE(tree.Next(entry));
    tree.Leave();
    chmod(dir.File("closed").c_str(), 0755);
}

TEST(TalDirectoryTree, UnreadableRootSaysWhy)
{
    TempDir dir;
    TalDirectoryTree tree(TalDirectoryLister::Detail::Full);
    // A missing root is refused as Unreadable with ENOENT kept in LastError, and Next then yields
    // nothing.
    EXPECT_EQ(tree.OpenRoot(dir.File("missing")), Refusal::Unreadable);
    EXPECT_EQ(tree.LastError(), ENOENT);
    TalDirectoryEntry entry;
    EXPECT_FALSE(tree.Next(entry));
}

// A tmpfs is entered only when asked; a proc instance never is. Both read as
// their own entry when not entered.
TEST(TalDirectoryTree, OtherFileSystemsAreEnteredOnlyWhenAsked)
{
    TempDir dir;
    fs::create_directories(dir.File("t/memory"));
    fs::create_directories(dir.File("t/kernel"));
    dir.Write("t/plain", "");
    const ScratchMount memory("tmpfs", dir.File("t/memory"));
    const ScratchMount kernel("proc", dir.File("t/kernel"));
    if (!memory.Mounted() || !kernel.Mounted())
        GTEST_SKIP() << "mounting needs root: " << std::strerror(errno);
    // Written after mounting, so the file lands in the tmpfs and not in the folder beneath it.
    dir.Write("t/memory/inside", "x");

    // Without crossing, both mounts are refused but still give a "+" and "-" pair; sorting keeps
    // the test free of entry order.
    std::vector<std::string> staying = WalkAll(dir.File("t"), TalDirectoryTree::MaxHandles);
    std::sort(staying.begin(), staying.end());
    EXPECT_EQ(staying, (std::vector<std::string>{"+ kernel pseudo proc", "+ memory other tmpfs",
                                                 "-", "-", "plain"}));
    // With crossing, the tmpfs is entered and its file listed, but proc is still refused as
    // pseudo.
    std::vector<std::string> crossing = WalkAll(dir.File("t"), TalDirectoryTree::MaxHandles, true);
    std::sort(crossing.begin(), crossing.end());
    EXPECT_EQ(crossing, (std::vector<std::string>{"+ kernel pseudo proc", "+ memory", "-", "-",
                                                  "memory/inside", "plain"}));
    // Chosen as the root, another file system is walked as any folder.
    EXPECT_EQ(WalkAll(dir.File("t/memory"), TalDirectoryTree::MaxHandles),
              (std::vector<std::string>{"inside"}));
}
