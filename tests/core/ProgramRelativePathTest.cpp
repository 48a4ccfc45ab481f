/*
 * Checks that relative paths with a ./ or ../ part are resolved against the program folder and
 * normalised, keeping a trailing slash. Absolute paths, relative paths without such a part and the
 * empty path come back unchanged.
 */
#include "core/ProgramRelativePath.h"

#include <gtest/gtest.h>

TEST(ProgramRelativePath, RelativePathsWithDotSlashAreExpanded)
{
    const struct
    {
        const char* path;
        const char* expected;
    } cases[] = {
        {"./Catalogs/", "/opt/quarnel/Catalogs/"},
        {"./Catalogs", "/opt/quarnel/Catalogs"},
        {"../data/music.qnc", "/opt/data/music.qnc"},
        {"sub/./x.qnc", "/opt/quarnel/sub/x.qnc"},
        {"./", "/opt/quarnel/"},
        {"./a/..", "/opt/quarnel/"},
        // Kept as they are: absolute paths, relative paths without "./", empty.
        {"/srv/catalogs/", "/srv/catalogs/"},
        {"/srv/v1./old/", "/srv/v1./old/"},
        {"Catalogs/", "Catalogs/"},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExpandProgramRelativePath("/opt/quarnel/", c.path), c.expected);
    }
}
