#include "import/TalTreeCount.h"

#include "tests/import/ImportFixture.h"
#include "tests/support/RootBypassOff.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
// Counts a tree to its end.
std::pair<std::int32_t, std::int32_t> CountOf(const std::string& root)
{
    TalTreeCount count(root, false);
    while (!count.WaitFor(std::int64_t{1} << 40, std::chrono::milliseconds(50)))
    {
    }
    EXPECT_TRUE(count.IsDone());
    return {count.GetFolders(), count.GetFiles()};
}
} // namespace

// The root counts as a folder; a link to a folder and a pipe count as files,
// an unreadable folder as an empty one, as the walk records them.
TEST(TalTreeCount, CountsWhatTheWalkRecords)
{
    ImportFixture fixture;
    const std::string tree = fixture.Tree();
    fixture.MakeFile("a/b/c/one", 1);
    fixture.MakeFile("a/two", 2);
    fixture.MakeFile("locked/hidden", 1);
    fixture.MakeFolder("empty");
    std::filesystem::create_directory_symlink("a", tree + "/link");
    ASSERT_EQ(mkfifo((tree + "/pipe").c_str(), 0600), 0);
    EXPECT_EQ(CountOf(tree), std::make_pair(6, 5));

    ::chmod((tree + "/locked").c_str(), 0);
    {
        RootBypassOff bypassOff;
        EXPECT_EQ(CountOf(tree), std::make_pair(6, 4));
    }
    ::chmod((tree + "/locked").c_str(), 0700);
    EXPECT_EQ(CountOf(tree + "/a/b/c"), std::make_pair(1, 1));
    EXPECT_EQ(CountOf(tree + "/missing"), std::make_pair(1, 0));
}

// WaitFor returns once the count has passed the entries asked for, long
// before the end of a large tree; the count goes on meanwhile and a count
// dropped in the middle ends at once.
TEST(TalTreeCount, WaitsForAnEntryCountOrTheEnd)
{
    ImportFixture fixture;
    for (int i = 0; i < 3000; ++i)
        fixture.MakeFile("d" + std::to_string(i % 30) + "/f" + std::to_string(i), 0);
    {
        TalTreeCount count(fixture.Tree(), false);
        while (!count.WaitFor(1000, std::chrono::milliseconds(50)))
        {
        }
        EXPECT_GE(count.GetFolders() + count.GetFiles(), 1000);
    }
    EXPECT_EQ(CountOf(fixture.Tree()), std::make_pair(31, 3000));
}
