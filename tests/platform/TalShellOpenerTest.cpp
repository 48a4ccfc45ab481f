/*
 * Tests that TalShellOpener::Open checks a path exists before handing it to the installed handler,
 * reports Failed when the handler returns false, and fails when no handler is set. The recording
 * handler shows which paths were passed on; SetHandler returns the previous handler, which is put
 * back at the end.
 */
#include "platform/TalShellOpener.h"

#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

TEST(TalShellOpener, ChecksExistenceBeforeHandingOn)
{
    TempDir dir;
    const std::string file = dir.Write("song.ogg", "x");
    std::filesystem::create_symlink(dir.File("gone"), dir.File("dangling"));
    std::vector<std::string> opened;
    bool accept = true;
    const TalShellOpener::Handler previous = TalShellOpener::SetHandler(
        [&](const std::string& path)
        {
            opened.push_back(path);
            return accept;
        });

    EXPECT_EQ(TalShellOpener::Open(file), TalShellOpener::Result::Opened);
    EXPECT_EQ(TalShellOpener::Open(dir.Path().string()), TalShellOpener::Result::Opened);
    EXPECT_EQ(TalShellOpener::Open(dir.File("missing")), TalShellOpener::Result::NotFound);
    // A dangling link counts as missing, so existence is judged through the link.
    EXPECT_EQ(TalShellOpener::Open(dir.File("dangling")), TalShellOpener::Result::NotFound);
    EXPECT_EQ(TalShellOpener::Open(""), TalShellOpener::Result::NotFound);
    accept = false;
    EXPECT_EQ(TalShellOpener::Open(file), TalShellOpener::Result::Failed);
    // Only existing paths reached the handler; the missing, dangling and empty ones never did.
    EXPECT_EQ(opened, (std::vector<std::string>{file, dir.Path().string(), file}));

    TalShellOpener::SetHandler(nullptr);
    EXPECT_FALSE(TalShellOpener::HasHandler());
    EXPECT_EQ(TalShellOpener::Open(file), TalShellOpener::Result::Failed);
    TalShellOpener::SetHandler(previous);
}
