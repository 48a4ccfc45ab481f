/*
 * Checks archive listings built from the sample catalog's backup zip, going down two folder levels
 * and back up. At each step it checks the parent entry a listing carries and the order of its
 * names. Top starts from a catalogued file and its folder, Into descends through an entry, Up
 * climbs from a listing's parent entry, and Again rereads the same folder under another order
 * clause. Each test gets its own temporary directory, sample catalog and reader.
 */
#include "browse/TalArchiveListing.h"

#include "browse/TalFileListOrder.h"
#include "browse/TalFileListReader.h"
#include "storage/TalSQLiteDatabase.h"
#include "tests/support/SampleCatalog.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using Names = std::vector<std::string>;

namespace
{
// Names are joined with their extensions the way the file list shows them, so expectations read as
// plain file names.
Names NamesOf(const TalArchiveListing& listing)
{
    Names names;
    for (const ArchivedItemInfo& entry : listing.Entries)
        names.push_back(entry.Ext.empty() ? entry.Name : entry.Name + "." + entry.Ext);
    return names;
}

class ArchiveListingTest : public testing::Test
{
  protected:
    ArchiveListingTest() : sample(dir) { database.Open(sample.path.c_str()); }

    // Matches on Name alone, and throws so that a missing entry fails the test.
    const ArchivedItemInfo& Entry(const TalArchiveListing& listing, const std::string& name)
    {
        for (const ArchivedItemInfo& entry : listing.Entries)
            if (entry.Name == name)
                return entry;
        throw std::runtime_error("no entry " + name);
    }

    TempDir dir;
    SampleCatalog sample;
    TalSQLiteDatabase database{3, 60000};
    TalFileListReader reader{&database};
    const std::string byName = TalFileListOrder::InitialArchive;
    const std::string bySize = TalFileListOrder::ArchiveClause(TalFileListOrder::SizeColumn, false);
};
} // namespace

TEST_F(ArchiveListingTest, DownAndUpAgain)
{
    // Opened from the folder list: the parent entry keeps the file's folder.
    const TalArchiveListing top =
        TalArchiveListing::Top(reader, sample.disk, sample.backupZip, sample.docs, byName);
    // At the top, the parent entry has Id 0 and carries the folder the archive was opened from.
    EXPECT_EQ(top.Parent.Id, 0);
    EXPECT_EQ(top.Parent.ParentId, sample.docs);
    EXPECT_EQ(NamesOf(top), (Names{"b", "src", "README"}));

    const TalArchiveListing src = TalArchiveListing::Into(reader, Entry(top, "src"), byName);
    EXPECT_EQ(src.Parent.Id, SampleCatalog::Src);
    // src sits at the archive's top, so its ParentId is 0 rather than the docs folder.
    EXPECT_EQ(src.Parent.ParentId, 0);
    EXPECT_EQ(NamesOf(src), (Names{"lib", "main.c"}));
    // Counts split the listing: lib counts as a folder and main.c as a file.
    EXPECT_EQ(src.Folders, 1);
    EXPECT_EQ(src.Files, 1);

    const TalArchiveListing lib = TalArchiveListing::Into(reader, Entry(src, "lib"), byName);
    EXPECT_EQ(lib.Parent.Id, SampleCatalog::Lib);
    EXPECT_EQ(lib.Parent.ParentId, SampleCatalog::Src);
    EXPECT_EQ(NamesOf(lib), (Names{"util.c", "zeta.h"}));

    // Up from two levels deep, then sorting by size: the folder now shown
    // ("src") is listed again, not the one that was left.
    const TalArchiveListing up = TalArchiveListing::Up(reader, lib.Parent, byName);
    EXPECT_EQ(up.Parent.Id, SampleCatalog::Src);
    EXPECT_EQ(up.Parent.ParentId, 0);
    EXPECT_EQ(NamesOf(up), (Names{"lib", "main.c"}));
    const TalArchiveListing sorted = TalArchiveListing::Again(reader, up.Parent, bySize);
    EXPECT_EQ(sorted.Parent.Id, SampleCatalog::Src);
    EXPECT_EQ(NamesOf(sorted), (Names{"lib", "main.c"}));

    // Up once more reaches the top, whose parent entry has Id 0.
    const TalArchiveListing root = TalArchiveListing::Up(reader, up.Parent, bySize);
    EXPECT_EQ(root.Parent.Id, 0);
    EXPECT_EQ(root.Parent.ParentId, 0);
    EXPECT_EQ(NamesOf(root), (Names{"b", "src", "README"}));

    // Sorting the lib listing by size descending.
    const TalArchiveListing libBySize = TalArchiveListing::Again(
        reader, lib.Parent, TalFileListOrder::ArchiveClause(TalFileListOrder::SizeColumn, true));
    EXPECT_EQ(NamesOf(libBySize), (Names{"util.c", "zeta.h"}));
    // Rereading under a new order keeps the parent entry's ParentId intact.
    EXPECT_EQ(libBySize.Parent.ParentId, SampleCatalog::Src);
}

// Files with no catalogued entries, such as the plain zip and the mp3, give an empty listing
// rather than an error.
TEST_F(ArchiveListingTest, FileWithoutCataloguedEntriesHasAnEmptyListing)
{
    EXPECT_TRUE(TalArchiveListing::Top(reader, sample.disk, sample.plainZip, sample.docs, byName)
                    .Entries.empty());
    EXPECT_TRUE(TalArchiveListing::Top(reader, sample.disk, sample.mp3, sample.music, byName)
                    .Entries.empty());
}
