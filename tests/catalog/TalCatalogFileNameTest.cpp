/*
 * Table-driven checks of how a file name is split into name and extension and joined back for
 * display. Split cuts at the last dot unless that dot is the first character. When no dot
 * qualifies it reports no extension (the NULL column), while a trailing dot gives an empty
 * extension. Display adds the dot only when the extension is non-empty, so Split followed by
 * Display drops a trailing dot.
 */
#include "catalog/TalCatalogFileName.h"

#include <gtest/gtest.h>

TEST(TalCatalogFileNameTest, SplitsAtTheLastDotUnlessItLeads)
{
    struct Case
    {
        const char* file;
        const char* name;
        const char* ext; // null: no extension (NULL column)
    };
    // "..": its last dot is not the leading one, so it splits into "." plus an empty extension.
    // The empty file name has no dot and so no extension at all.
    const Case cases[] = {
        {"archive.tar.gz", "archive.tar", "gz"},
        {"notes.txt.txt", "notes.txt", "txt"},
        {".profile", ".profile", nullptr},
        {"README", "README", nullptr},
        {"report.", "report", ""},
        {"Photo.JPG", "Photo", "JPG"},
        {".config.bak", ".config", "bak"},
        {"..", ".", ""},
        {"Résumé été.pdf", "Résumé été", "pdf"},
        {"", "", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const TalCatalogFileName split = TalCatalogFileName::Split(c.file);
        EXPECT_EQ(split.Name, c.name);
        // ASSERT rather than EXPECT, so *split.Ext is never dereferenced when the optional is
        // empty.
        ASSERT_EQ(split.Ext.has_value(), c.ext != nullptr);
        if (c.ext != nullptr)
        {
            EXPECT_EQ(*split.Ext, c.ext);
        }
    }
}

TEST(TalCatalogFileNameTest, DisplayDropsAMissingOrEmptyExtension)
{
    EXPECT_EQ(TalCatalogFileName::Display("archive.tar", "gz"), "archive.tar.gz");
    EXPECT_EQ(TalCatalogFileName::Display("report", ""), "report");
    EXPECT_EQ(TalCatalogFileName::Display(".profile", nullptr), ".profile");
    // A null name reads as empty, leaving only the dot and the extension.
    EXPECT_EQ(TalCatalogFileName::Display(nullptr, "txt"), ".txt");
    EXPECT_EQ(TalCatalogFileName::Split("notes.txt.txt").Display(), "notes.txt.txt");
    EXPECT_EQ(TalCatalogFileName::Split("report.").Display(), "report");
}
