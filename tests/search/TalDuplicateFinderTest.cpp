/*
 * Tests TalDuplicateFinder and TalSingleCopies over TalCatalogSet objects built from the
 * DuplicateCatalogs files, and the name comparison the finder's merge depends on. Groups runs one
 * Find and turns each group into "wasted: label|path ...". It checks that the result's totals
 * equal the sums over its groups, and can also collect the volumes left out. The cases cover
 * matching by name and size or by checksum, choosing volumes by name, catalogs without checksum
 * tables, refused names and files, and single copies. A last test writes a catalog in which one
 * file lacks a checksum row.
 */
#include "search/TalDuplicateFinder.h"

#include "search/TalSingleCopies.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"
#include "tests/search/DuplicateCatalogs.h"
#include "tests/support/TestCatalog.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace
{
using Match = TalDuplicateFinder::Match;

// A group as "wasted: catalog|volume|path, ..." in the finder's order.
std::vector<std::string> Groups(TalCatalogSet& set, Match match,
                                const std::vector<std::string>& volumes,
                                std::vector<std::string>* leftOut = nullptr)
{
    // An empty name list leaves chosen empty, which the cases below treat as every volume of the
    // set.
    std::vector<const TalCatalogSet::Volume*> chosen;
    for (const std::string& name : volumes)
        chosen.push_back(&set.Find(name));
    TalDuplicateFinder::Result result = TalDuplicateFinder(set).Find(match, chosen);
    std::vector<std::string> groups;
    std::int64_t wasted = 0;
    std::size_t files = 0;
    for (std::size_t g = 0; g < result.GroupCount(); ++g)
    {
        const TalDuplicateFinder::Group group = result.GetGroup(g);
        // Wasted is the size times the number of copies beyond the first. Four 1000000-byte
        // big.iso give 3000000, and three 100-byte notes.txt give 200.
        std::string text = std::to_string(group.Wasted()) + ":";
        for (const TalDuplicateFinder::Copy& copy : group.copies)
            text += " " + set.Label(*copy.volume) + "|" + copy.path;
        groups.push_back(text);
        wasted += group.Wasted();
        files += group.copies.size();
    }
    // The result's own totals must equal the sums over its groups.
    EXPECT_EQ(result.Wasted(), wasted);
    EXPECT_EQ(result.FileCount(), files);
    if (leftOut != nullptr)
        for (const TalCatalogSet::Volume* volume : result.LeftOut())
            leftOut->push_back(set.Label(*volume));
    return groups;
}

class DuplicatesTest : public testing::Test
{
  protected:
    TempDir dir;
    DuplicateCatalogs catalogs{dir};
};
} // namespace

TEST_F(DuplicatesTest, GroupsAcrossVolumesAndCatalogsLargestWasteFirst)
{
    struct Case
    {
        const char* what;
        Match match;
        std::vector<std::string> volumes;
        std::vector<std::string> groups;
        std::vector<std::string> leftOut;
    };
    // By checksum, Home:Disk B's big.iso differs in content, so only Home:Disk A and Backup
    // remain, wasting 1000000. renamed.jpg joins holiday.jpg, and Old is listed as left out.
    // Volume names are matched without regard to case, and "Disk B" and "old" are unique across
    // both catalogs. Disk A needs its catalog prefix. Three big.iso copies of 1000000 bytes waste
    // 2000000. In the last case, with Old left out, only Home:Disk A remains, and it yields no
    // groups.
    const Case cases[] = {
        {"name and size, every volume of both catalogs",
         Match::NameAndSize,
         {},
         {"3000000: Home:Disk A|/media/a/big.iso Home:Disk B|/media/b/big.iso "
          "Home:Old|/media/old/big.iso Backup:Disk A|/mnt/backup/big.iso",
          "10000: Home:Disk A|/media/a/photos/holiday.jpg Home:Disk B|/media/b/holiday.jpg "
          "Home:Old|/media/old/holiday.jpg",
          "200: Home:Disk A|/media/a/notes.txt Home:Disk B|/media/b/NOTES.TXT "
          "Backup:Disk A|/mnt/backup/docs/notes.txt"},
         {}},
        {"checksum: the other big.iso content and Old are out, renamed.jpg is in",
         Match::Checksum,
         {},
         {"1000000: Home:Disk A|/media/a/big.iso Backup:Disk A|/mnt/backup/big.iso",
          "10000: Home:Disk A|/media/a/photos/holiday.jpg Home:Disk B|/media/b/holiday.jpg "
          "Home:Disk B|/media/b/renamed.jpg",
          "200: Home:Disk A|/media/a/notes.txt Home:Disk B|/media/b/NOTES.TXT "
          "Backup:Disk A|/mnt/backup/docs/notes.txt"},
         {"Home:Old"}},
        {"chosen volumes only, named by catalog where ambiguous",
         Match::NameAndSize,
         {"Disk B", "old", "Backup:Disk A"},
         {"2000000: Home:Disk B|/media/b/big.iso Home:Old|/media/old/big.iso "
          "Backup:Disk A|/mnt/backup/big.iso",
          "5000: Home:Disk B|/media/b/holiday.jpg Home:Old|/media/old/holiday.jpg",
          "100: Home:Disk B|/media/b/NOTES.TXT Backup:Disk A|/mnt/backup/docs/notes.txt"},
         {}},
        {"checksum over a volume without checksums leaves only it out",
         Match::Checksum,
         {"home:Disk A", "Old"},
         {},
         {"Home:Old"}},
    };
    // One set serves every case, so each Find must leave it usable for the next.
    TalCatalogSet set({catalogs.home, catalogs.backup});
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        std::vector<std::string> leftOut;
        EXPECT_EQ(Groups(set, test.match, test.volumes, &leftOut), test.groups);
        EXPECT_EQ(leftOut, test.leftOut);
    }
}

TEST_F(DuplicatesTest, CatalogWithoutChecksumTablesWorksByNameAndSize)
{
    // Plain has no checksum tables. By name and size, its two a.bin copies waste 10. By checksum
    // there are no groups, and its only volume is left out.
    TalCatalogSet set({catalogs.plain});
    EXPECT_EQ(Groups(set, Match::NameAndSize, {}),
              std::vector<std::string>{"10: Plain:Plain|/srv/a.bin Plain:Plain|/srv/x/a.bin"});
    std::vector<std::string> leftOut;
    EXPECT_TRUE(Groups(set, Match::Checksum, {}, &leftOut).empty());
    EXPECT_EQ(leftOut, std::vector<std::string>{"Plain:Plain"});
}

TEST_F(DuplicatesTest, VolumeNamesAndCatalogFilesAreCheckedClearly)
{
    TalCatalogSet set({catalogs.home, catalogs.backup});
    // Lookups ignore case in both the catalog and volume parts, while labels keep the stored
    // spelling.
    EXPECT_EQ(set.Label(set.Find("backup:disk a")), "Backup:Disk A");
    EXPECT_EQ(set.Label(set.Find("home:Disk A")), "Home:Disk A"); // file name without .qnc
    struct Refusal
    {
        const char* name;
        const char* message;
    };
    // A bare name found in both catalogs is ambiguous, and an unknown volume or catalog is not
    // found. Each case must throw a TalException whose text contains the given phrase.
    for (const Refusal& refusal :
         {Refusal{"Disk A", "in more than one catalog"}, Refusal{"Disk C", "No volume named"},
          Refusal{"Nowhere:Old", "No volume named"}})
    {
        try
        {
            set.Find(refusal.name);
            // This is reached only when Find did not throw.
            ADD_FAILURE() << refusal.name;
        }
        catch (const TalException& error)
        {
            EXPECT_NE(std::string(error.what()).find(refusal.message), std::string::npos)
                << error.what();
        }
    }
    // The constructor refuses a missing file, the same file given twice, and a file that is not a
    // catalog.
    EXPECT_THROW(TalCatalogSet({dir.File("missing.qnc")}), TalException);
    EXPECT_THROW(TalCatalogSet({catalogs.home, catalogs.home}), TalException);
    EXPECT_THROW(TalCatalogSet({dir.Write("text.qnc", "not a catalog at all")}), TalException);
}

TEST_F(DuplicatesTest, SingleCopiesByChecksumWhereBothHaveThemElseByNameAndSize)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> volumes;
        std::set<std::string> files;
    };
    // Single copies are files on a chosen volume with no match on the other chosen volume.
    // Matching is by checksum when both volumes have checksums, and otherwise by name, extension
    // and size. In the first case, both big.iso copies differ in content, so each is single, while
    // renamed.jpg matches holiday.jpg.
    const Case cases[] = {
        {"both with checksums: big.iso differs in content, renamed.jpg is holiday.jpg",
         {"Home:Disk A", "Home:Disk B"},
         {"Home:Disk A|/media/a/big.iso|1000000", "Home:Disk A|/media/a/unique.doc|300",
          "Home:Disk A|/media/a/README|50", "Home:Disk B|/media/b/big.iso|1000000",
          "Home:Disk B|/media/b/README|50"}},
        {"Old has no checksums: name, extension and size",
         {"Home:Disk A", "Old"},
         {"Home:Disk A|/media/a/notes.txt|100", "Home:Disk A|/media/a/empty.txt|0",
          "Home:Disk A|/media/a/unique.doc|300", "Home:Disk A|/media/a/README|50"}},
        {"across catalogs",
         {"Backup:Disk A", "Home:Disk B"},
         {"Backup:Disk A|/mnt/backup/big.iso|1000000", "Home:Disk B|/media/b/holiday.jpg|5000",
          "Home:Disk B|/media/b/renamed.jpg|5000", "Home:Disk B|/media/b/big.iso|1000000",
          "Home:Disk B|/media/b/empty.txt|0", "Home:Disk B|/media/b/README|50"}},
    };
    TalCatalogSet set({catalogs.home, catalogs.backup});
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        std::vector<const TalCatalogSet::Volume*> chosen;
        for (const std::string& name : test.volumes)
            chosen.push_back(&set.Find(name));
        std::set<std::string> files;
        // The returned count must equal the number of files passed to the callback.
        const std::int64_t count =
            TalSingleCopies(set).Find(chosen,
                                      [&](const TalSingleCopies::File& file)
                                      {
                                          files.insert(set.Label(*file.volume) + "|" + file.path +
                                                       "|" + std::to_string(file.size));
                                          return true;
                                      });
        EXPECT_EQ(files, test.files);
        EXPECT_EQ(count, static_cast<std::int64_t>(test.files.size()));
    }
    // Find over the lone volume Old throws.
    EXPECT_THROW(TalSingleCopies(set).Find({&set.Find("Old")}, [](const auto&) { return true; }),
                 TalException);
}

// The merge relies on ordering names exactly as SQLite's NOCASE ordering does.
TEST(DuplicateNameOrder, CompareNoCaseOrdersAsSqlite)
{
    // In byte order, "[", "^" and "_" sit between "Z" and "a", so folding letters to lower case
    // puts "_x" before "Zed". SQLite's NOCASE folds only ASCII letters, so the non-ASCII pairs
    // stay apart.
    const std::vector<std::string> names = {
        "b",  "B",     "a",     "_x",  "[x",     "Zed",    "zed",     "ä",     "Ä",
        "ab", "aB",    "a b",   "a~",  "A^",     "",       "10",      "9",     "\xff",
        "é",  "ÉCOLE", "école", "a.b", "README", "readme", "Readme.", "x\x01", "x"};
    TempDir dir;
    const std::string file = dir.Write("order.db", "");
    TalSQLiteDatabase database(TalSQLiteDatabase::LeaveThreadingAsIs, 1000);
    database.Open(file.c_str());
    TalSQLiteQuery create(&database);
    create.AddSQL("create table T (Name text collate nocase)");
    create.ExecSQL();
    for (const std::string& name : names)
    {
        TalSQLiteQuery insert(&database);
        insert.AddSQL("insert into T values (:Name)");
        insert.Prepare();
        insert.SetParamAsString("Name", name);
        insert.ExecSQL();
    }
    TalSQLiteQuery select(&database);
    // Names that tie under NOCASE, such as README and readme, are ordered by their bytes, just as
    // the sort below breaks ties with a < b.
    select.AddSQL("select Name from T order by Name, Name collate binary");
    select.Open();
    std::vector<std::string> sqlite;
    for (; !select.Eof(); select.Next())
        sqlite.push_back(select.GetFieldAsString(0) == nullptr ? "" : select.GetFieldAsString(0));
    std::vector<std::string> ours = names;
    std::sort(ours.begin(), ours.end(),
              [](const std::string& a, const std::string& b)
              {
                  const int order =
                      TalDuplicateFinder::CompareNoCase(a.data(), a.size(), b.data(), b.size());
                  // std::string's < compares bytes as unsigned char, which matches SQLite's binary
                  // collation for the tie-break.
                  return order != 0 ? order < 0 : a < b;
              });
    EXPECT_EQ(ours, sqlite);
}

// A file without a checksum row on a volume with checksums falls back to name
// and size for single copies, and takes no part in duplicates by checksum.
TEST(SingleCopiesFallback, FileWithoutChecksumIsMatchedByNameAndSize)
{
    TempDir dir;
    const std::string file = dir.File("mixed.qnc");
    {
        TestCatalog catalog(file, "Mixed");
        std::int32_t id = 0;
        // Both volumes have checksum tables. x.bin, 7 bytes, is on both volumes, and y.bin and
        // z.bin are each 8 bytes.
        DuplicateCatalogs::AddVolume(catalog, "One", "/one/", true,
                                     {{"", "x", "bin", 7, ""}, {"", "y", "bin", 8, "a"}}, id);
        DuplicateCatalogs::AddVolume(catalog, "Two", "/two/", true,
                                     {{"", "x", "bin", 7, "b"}, {"", "z", "bin", 8, "a"}}, id);
        catalog.Commit();
    }
    TalCatalogSet set({file});
    std::vector<std::string> single;
    TalSingleCopies(set).Find({&set.Find("One"), &set.Find("Two")},
                              [&](const TalSingleCopies::File& found)
                              {
                                  single.push_back(set.Label(*found.volume) + "|" + found.path);
                                  return true;
                              });
    // Only Two's x.bin is single. y.bin and z.bin match by checksum, and One's x.bin counts as
    // copied through the name-and-size fallback.
    EXPECT_EQ(single, std::vector<std::string>{"Mixed:Two|/two/x.bin"});
    // The one checksum group holds y.bin and z.bin and wastes 8; x.bin takes no part.
    EXPECT_EQ(Groups(set, Match::Checksum, {}),
              std::vector<std::string>{"8: Mixed:One|/one/y.bin Mixed:Two|/two/z.bin"});
}
