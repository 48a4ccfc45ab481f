/*
 * Tests TalShortPath: a short path is kept as it is, a path past PATH_MAX is turned into a shorter
 * name for the same file, and a failure gives an errno while Get still returns the input.
 */
#include "platform/TalShortPath.h"

#include "tests/support/DeepTree.h"
#include "tests/support/TempDir.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace
{
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(TalShortPath, AShortPathIsItself)
{
    const TalShortPath path("/etc/hostname");
    EXPECT_TRUE(path.Reached());
    EXPECT_EQ(path.Get(), "/etc/hostname");
}

// Files 8 KiB and more deep are opened by the name it gives, at every depth.
TEST(TalShortPath, ALongPathIsReachedThroughAFolder)
{
    TempDir dir;
    const DeepTree deep(dir.File("deep"), 75, 120);
    for (std::size_t level : {30u, 33u, 34u, 60u, 75u})
    {
        SCOPED_TRACE(level);
        const std::string full = deep.Root() + "/" + deep.Files()[level - 1];
        const TalShortPath path(full);
        ASSERT_TRUE(path.Reached()) << std::strerror(path.Error());
        EXPECT_LT(path.Get().size(), std::size_t{PATH_MAX});
        // A path is shortened exactly when it reaches PATH_MAX; below that, Get returns it
        // unchanged.
        EXPECT_EQ(path.Get().size() < full.size(), full.size() >= PATH_MAX);
        // Reading through the short name proves it names the same file; DeepTree's file at each
        // level holds "level N".
        EXPECT_EQ(ReadAll(path.Get()), "level " + std::to_string(level) + "\n");
    }
}

TEST(TalShortPath, WhatCannotBeReachedSaysWhy)
{
    TempDir dir;
    const DeepTree deep(dir.File("deep"), 40, 120);
    struct Case
    {
        std::string path;
        int error;
    };
    const Case cases[] = {
        {deep.Root() + "/" + deep.Folders().back() + "/missing", ENOENT},
        {deep.Root() + "/" + deep.Folders()[35] + "/no-such-folder/" + deep.Folders()[2], ENOENT},
        {"/" + std::string(PATH_MAX, 'n'), ENAMETOOLONG},
    };
    for (const Case& item : cases)
    {
        const TalShortPath path(item.path);
        EXPECT_FALSE(path.Reached());
        EXPECT_EQ(path.Error(), item.error);
        // On failure Get still returns the path given.
        EXPECT_EQ(path.Get(), item.path);
    }
}
