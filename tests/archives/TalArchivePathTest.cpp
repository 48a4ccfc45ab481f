/*
 * Checks, on a table of paths, how TalArchivePath splits a name at its last '/' and then at the
 * last dot of what follows. The folder part keeps its '/'. A leading dot as in ".profile" gives an
 * empty base and the extension "profile". A final dot as in "trailing." gives an empty extension.
 */
#include "archives/TalArchivePath.h"

#include <gtest/gtest.h>

TEST(TalArchivePath, SplitsPathsAtTheLastSeparatorAndTheLastDot)
{
    struct Case
    {
        const char* Path;
        const char* Folder;
        const char* Last;
        const char* Base;
        const char* Ext;
    };
    const Case cases[] = {
        {"docs/readme.txt", "docs/", "readme.txt", "readme", "txt"},
        {"Makefile", "", "Makefile", "Makefile", ""},
        {"src/archive.tar.gz", "src/", "archive.tar.gz", "archive.tar", "gz"},
        {".profile", "", ".profile", "", "profile"},
        {"a.b/c", "a.b/", "c", "c", ""},
        {"docs/", "docs/", "", "", ""},
        {"trailing.", "", "trailing.", "trailing", ""},
        {"", "", "", "", ""},
        {"/etc/passwd", "/etc/", "passwd", "passwd", ""},
        // Only the host separator splits: a backslash is part of a Linux name.
        {"dir\\file.txt", "", "dir\\file.txt", "dir\\file", "txt"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Path);
        // Each case checks all four functions, so the four parts of one path must agree with each
        // other.
        EXPECT_EQ(TalArchivePath::FolderPart(c.Path), c.Folder);
        EXPECT_EQ(TalArchivePath::LastComponent(c.Path), c.Last);
        EXPECT_EQ(TalArchivePath::BaseName(c.Path), c.Base);
        EXPECT_EQ(TalArchivePath::Extension(c.Path), c.Ext);
    }
}
