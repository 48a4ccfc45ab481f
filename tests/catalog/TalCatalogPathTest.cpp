/*
 * Checks that Resolve prefixes the program directory only to paths that start with ./ or ../ and
 * removes their dot segments. Absolute paths only lose "." segments, and other relative paths come
 * back exactly as typed.
 */
#include "catalog/TalCatalogPath.h"

#include <gtest/gtest.h>

TEST(TalCatalogPathTest, ResolvesOnlyProgramRelativePaths)
{
    struct Case
    {
        const char* typed;
        const char* resolved;
    };
    const Case cases[] = {
        {"./cats/a.qnc", "/opt/quarnel/cats/a.qnc"},
        {"../cats/a.qnc", "/opt/cats/a.qnc"},
        {"./my cats/'quoted' \"ä\".qnc", "/opt/quarnel/my cats/'quoted' \"ä\".qnc"},
        {"/home/u/cats/a.qnc", "/home/u/cats/a.qnc"},
        {"/home/u/./cats/a.qnc", "/home/u/cats/a.qnc"},
        {"cats/a.qnc", "cats/a.qnc"},
        {"a.qnc", "a.qnc"},
        {"v1.2/a.qnc", "v1.2/a.qnc"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // With the base /opt/quarnel/, "../cats/a.qnc" climbs out of quarnel and gives
        // /opt/cats/a.qnc.
        EXPECT_EQ(TalCatalogPath::Resolve("/opt/quarnel/", c.typed), c.resolved);
    }
}
