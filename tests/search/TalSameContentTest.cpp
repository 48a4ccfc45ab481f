/*
 * Checks TalSameContent on the home catalog of DuplicateCatalogs. Checksum gives a file's stored
 * checksum, or nothing when the file has none or does not exist. Find lists every file carrying
 * that checksum. Each found row is written as volume name, shown path and name.ext, and compared
 * in the order Find returns them.
 */
#include "search/TalSameContent.h"

#include "storage/TalSQLiteDatabase.h"
#include "tests/search/DuplicateCatalogs.h"

#include <gtest/gtest.h>

TEST(TalSameContentTest, FilesOfTheCatalogWithTheFilesChecksum)
{
    TempDir dir;
    DuplicateCatalogs catalogs(dir);
    TalSQLiteDatabase database(TalSQLiteDatabase::LeaveThreadingAsIs, 1000);
    database.Open(catalogs.home.c_str());
    TalSameContent same(&database);

    EXPECT_FALSE(same.Checksum(catalogs.homeOld, catalogs.bigIsoOnHomeOld)); // no checksums
    EXPECT_FALSE(same.Checksum(catalogs.homeDiskA, 9999));                   // no such file

    struct Case
    {
        std::int32_t volumeId, fileId;
        std::vector<std::string> found; // volume|Path column|name
    };
    // holiday.jpg matches itself and two files on Disk B, one of them under another name.
    const Case cases[] = {
        {catalogs.homeDiskA,
         catalogs.holidayOnHomeDiskA,
         {"Disk A|/media/a/photos/|holiday.jpg", "Disk B|/media/b/|holiday.jpg",
          "Disk B|/media/b/|renamed.jpg"}},
        // Same name and size, other content: only itself.
        {catalogs.homeDiskB, catalogs.bigIsoOnHomeDiskB, {"Disk B|/media/b/|big.iso"}},
    };
    for (const Case& test : cases)
    {
        const auto checksum = same.Checksum(test.volumeId, test.fileId);
        ASSERT_TRUE(checksum);
        std::vector<std::string> found;
        for (const TalSearchResult& result : same.Find(*checksum))
        {
            EXPECT_EQ(result.kind, TalSearchResult::FileKind);
            found.push_back(result.volumeName + "|" + result.shownPath + "|" + result.name + "." +
                            result.ext);
        }
        EXPECT_EQ(found, test.found);
    }
}
