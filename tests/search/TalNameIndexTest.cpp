/*
 * Checks that a search through the per-volume name index returns exactly the rows the plain search
 * statements return. Catalog writes a temporary catalog of two volumes, whose files and archive
 * entries carry awkward names, commits it and opens it. By default it then builds the index of
 * both volumes in one transaction. Each test runs TalSearch twice through Catalog::Search, once
 * with the index and once without, and compares the Rows tuples. Further tests cover when the
 * index stops counting as current, what rollback, vacuum and volume deletion leave behind, and the
 * gram and id-list helpers of TalNameGrams.
 */
#include "catalog/TalNameIndex.h"

#include "catalog/TalCatalogSchema.h"
#include "catalog/TalChecksumTable.h"
#include "catalog/TalSearchStatement.h"
#include "catalog/TalSearchStatements.h"
#include "core/TalNameGrams.h"
#include "search/TalNameNarrowing.h"
#include "search/TalSearch.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteQuery.h"
#include "storage/TalTransaction.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCatalog.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <tuple>
#include <vector>

namespace
{
using Row = std::tuple<int, std::int32_t, std::int32_t, std::string>;

// Keeps each result as a (kind, volume, id, name|ext) tuple in arrival order, so two runs compare
// with one equality. The bar keeps a name "a" with ext "b" apart from "ab" with an empty ext.
class Rows : public TalSearchObserver
{
  public:
    void OnResult(const TalSearchResult& result) override
    {
        rows.emplace_back(result.kind, result.volumeId, result.id, result.name + "|" + result.ext);
    }
    // Never asks to stop, so every run reads all matching rows.
    bool StopRequested() override { return false; }
    std::vector<Row> rows;
};

// Names of many shapes: words in both cases, dates, camera and document names,
// non-ASCII and bad UTF-8, the characters "like" treats specially, dots.
std::vector<std::pair<std::string, std::optional<std::string>>> Names()
{
    // The 21 fixed names come first, so all of them also reach the archive, which takes only the
    // first 79 names.
    std::vector<std::pair<std::string, std::optional<std::string>>> names = {
        {"Report", "doc"},
        {"report_2021", "PDF"},
        {"REPORT%final", "pdf"},
        {"100%_done", "txt"},
        {"back\\slash", "c"},
        {"a", "b"},
        {"ab", std::nullopt},
        {"Résumé", "odt"},
        {"RÉSUMÉ", "ODT"},
        {"caf\xc3\xa9", "txt"},
        {"bad\xff\xfename", "bin"},
        {"over\xc0\xaflong", "txt"},
        {"lone\x80mark", "txt"},
        {"x.tar", "gz"},
        {"archive.2020.backup", "zip"},
        {".hidden", std::nullopt},
        {"IMG_0042", "JPG"},
        {"DSC01234", "jpg"},
        {"Holiday 2019-07-14", "mp4"},
        {"notes", ""},
        {"77777", "dat"},
    };
    const char* const words[] = {"invoice", "Photo", "song", "budget", "Thesis", "draft"};
    const char* const exts[] = {"jpg", "PDF", "html", "txt", "tar.gz", "htm"};
    // Adds 600 generated names: word i % 6, then an underscore when i % 7 == 0 or else a space,
    // then 1000 + 37i, with extension exts[(i / 6) % 6]. For i = 7 this gives "Photo_1259" with
    // "PDF". Each run of six names shares one extension, so every 36 names pair each word with
    // each extension.
    for (int i = 0; i < 600; ++i)
        names.emplace_back(std::string(words[i % 6]) + (i % 7 == 0 ? "_" : " ") +
                               std::to_string(1000 + i * 37),
                           std::string(exts[(i / 6) % 6]));
    return names;
}

struct Catalog
{
    // With index false the catalog is left without a name index, for tests that build it
    // themselves.
    explicit Catalog(const TempDir& dir, bool index = true)
    {
        file = dir.File("names.qnc");
        TestCatalog catalog(file, "Names");
        // Both volumes get the same folders and files, with roots /media/a/ and /media/b/.
        for (int v = 0; v < 2; ++v)
        {
            const std::string root = v == 0 ? "/media/a/" : "/media/b/";
            const std::int32_t volume = catalog.AddVolume(v == 0 ? "A" : "B", 1, root);
            volumes.push_back(volume);
            // parents[0] is 0, the top of the volume; the six top folders and report.old inside
            // Docs follow, eight parents in all.
            std::vector<std::int32_t> parents = {0};
            const char* const folders[] = {"Docs",        "site.html", "v1.2",
                                           "Photos 2019", "50%_off",   "Résumé.d"};
            for (const char* name : folders)
            {
                TestCatalog::Folder folder{.parentId = 0, .name = name, .path = root};
                parents.push_back(catalog.AddFolder(volume, folder));
            }
            TestCatalog::Folder inner{
                .parentId = parents[1], .name = "report.old", .path = root + "Docs/"};
            parents.push_back(catalog.AddFolder(volume, inner));
            // Keeps the Docs id of the last volume built; the folder variants pair it with either
            // volume.
            docs = parents[1];
            int n = 0;
            for (const auto& [name, ext] : Names())
            {
                // The parent is parents[(n + v) % 8], so the same name sits in a different folder
                // on each volume. For n = 0 the file is at the top of A but in Docs on B.
                TestCatalog::File file{
                    .parentId = parents[(n + v) % parents.size()], .name = name, .ext = ext};
                // Sizes fall in 0..4999 bytes and write times in 40000..40049, and every third
                // file gets attributes 10001. The size, date and attribute variants therefore each
                // keep only part of the rows.
                file.size = (n * 7919) % 5000;
                file.lastWriteTime = 40000 + n % 50;
                file.attributes = n % 3 == 0 ? 10001 : 10000;
                catalog.AddFile(volume, file);
                ++n;
            }
            // An archive whose entries carry the same names, below a folder entry.
            TestCatalog::File zip{.parentId = parents[1], .name = "backup", .ext = "zip"};
            // Entry 1 is the folder src at the top of backup.zip; file entries take ids from 2 and
            // sit in src.
            const std::int32_t archive = catalog.AddFile(volume, zip);
            TestCatalog::Entry src{.id = 1, .parentId = 0, .type = 0, .path = "", .name = "src"};
            catalog.AddEntry(volume, archive, src);
            int entry = 2;
            for (const auto& [name, ext] : Names())
            {
                // Ends after id 80, so the archive holds the first 79 names.
                if (entry > 80)
                    break;
                TestCatalog::Entry file{.id = entry, .parentId = 1, .name = name, .ext = ext};
                file.size = entry * 101;
                file.fileTime = 40000 + entry % 50;
                catalog.AddEntry(volume, archive, file);
                ++entry;
            }
        }
        // The catalog is committed before db opens the same file.
        catalog.Commit();
        db.Open(file.c_str());
        // Both volumes are indexed in a single transaction.
        if (index)
            TalTransaction::InTransaction(&db,
                                          [this]
                                          {
                                              for (std::int32_t volume : volumes)
                                                  TalNameIndex::Build(&db, volume);
                                          });
    }

    // Runs one full search with archive entries included and the index switched on or off. Returns
    // the rows in the order the observer got them.
    std::vector<Row> Search(const TalSearchCriteria& criteria, bool useIndex)
    {
        Rows found;
        TalSearch search(&db);
        search.SetNameIndex(useIndex);
        search.SetArchives(true);
        search.Run(criteria, found);
        return found.rows;
    }

    std::string file;
    std::vector<std::int32_t> volumes;
    std::int32_t docs = 0;
    TalSQLiteDatabase db{TalSQLiteDatabase::LeaveThreadingAsIs,
                         TalSQLiteDatabase::DefaultBusyTimeout};
};

// Prefixes, substrings in several letter cases, the like characters % and _, and backslashes. Also
// non-ASCII and invalid bytes, ? wildcards, multi-dot extensions and folder names, plus patterns
// such as "?", "*a*" or "*ab*" whose literal runs are shorter than three bytes.
const char* const Patterns[] = {
    "report*",    "*port*",   "*PORT*",      "*ePoRt*",  "*.pdf",    "*.PDF",
    "*",          "*.*",      "*2021*",      "*_2021*",  "*%final*", "*100%*",
    "*\\sla*",    "*back\\*", "*sum*",       "*résumé*", "*RÉSUMÉ*", "*caf\xc3\xa9*",
    "*\xff\xfe*", "*name*",   "*ong*",       "*???*",    "?",        "??",
    "*a*",        "*ab*",     "*.t?r.gz",    "*.tar*",   "*.h*",     "*oice 1*.jpg",
    "*1234*",     "*0042*",   "*img?0042*",  "*.htm*",   "*site*",   "*.html",
    "*.2020.*",   "*77777*",  "*2019-07*",   "*hoto*.*", "*zzqq*",   "invoice*.htm?",
    "*v1.2",      "*.d",      "*report.old", "*long*",   "*mark*",   "*_off",
};

// A criterion added to the name pattern. apply sets it on the criteria and is given the catalog
// for volume and folder ids.
struct Variant
{
    const char* name;
    void (*apply)(TalSearchCriteria&, const Catalog&);
    // With a size or date range SQLite may read the rows through that
    // column's index, in its order: the rows are the same, their order is not.
    bool sameOrder = true;
};

const Variant Variants[] = {
    {"plain", [](TalSearchCriteria&, const Catalog&) {}},
    {"folders too", [](TalSearchCriteria& c, const Catalog&) { c.onlyFiles = false; }},
    {"size",
     [](TalSearchCriteria& c, const Catalog&)
     {
         c.sizeEnabled = true;
         // Operation 3 compares with >=, so files of 2500 bytes or more.
         c.sizeOperation = 3;
         c.sizeText = "2500";
     },
     false},
    {"size between",
     [](TalSearchCriteria& c, const Catalog&)
     {
         // Sizes from 1 to 3 KBytes.
         c.sizeEnabled = c.sizeBetween = true;
         c.sizeBeginText = "1";
         c.sizeEndText = "3";
         c.sizeUnit = TalSearchCriteria::KBytes;
     },
     false},
    {"date",
     [](TalSearchCriteria& c, const Catalog&) {
         // A write-time range switched on, with bounds 40010 and 40030 inside the 40000..40049 the
         // files use.
         c.lastWriteTime = {true, 40010, 40030};
     },
     false},
    {"attributes",
     [](TalSearchCriteria& c, const Catalog&)
     {
         c.attributesEnabled = true;
         c.attributePattern = "____1";
     }},
    {"volume",
     [](TalSearchCriteria& c, const Catalog& catalog)
     {
         // Only volume B, folders included.
         c.onlyFiles = false;
         c.scope = TalSearchCriteria::VolumeScope;
         c.scopeId = c.scopeVolumeId = catalog.volumes[1];
     }},
    {"folder",
     [](TalSearchCriteria& c, const Catalog& catalog)
     {
         // Docs on volume A and its subfolder report.old, folders included.
         c.onlyFiles = false;
         c.scope = TalSearchCriteria::FolderScope;
         c.scopeVolumeId = catalog.volumes[0];
         c.scopeId = catalog.docs;
     }},
    {"folder, size, date",
     [](TalSearchCriteria& c, const Catalog& catalog)
     {
         // The same scope on volume B, combined with size and date so several conditions narrow
         // the rows at once.
         c.scope = TalSearchCriteria::FolderScope;
         c.scopeVolumeId = catalog.volumes[1];
         c.scopeId = catalog.docs;
         c.sizeEnabled = true;
         c.sizeOperation = 0;
         c.sizeText = "4000";
         c.lastWriteTime = {true, 40000, 40040};
     },
     false},
};
} // namespace

// Every pattern, with and without each criterion, archive entries included,
// finds the same rows with the index as the statements find alone, in the same order where the
// statement reads the table in its own order.
TEST(TalNameIndex, SearchFindsWhatTheStatementsFindRowForRow)
{
    // Runs each of the 48 patterns with each of the 9 variants, 432 pairs of searches, on one
    // indexed catalog.
    TempDir dir;
    Catalog catalog(dir);
    int narrowed = 0;
    for (const char* pattern : Patterns)
        for (const Variant& variant : Variants)
        {
            SCOPED_TRACE(std::string(pattern) + " / " + variant.name);
            TalSearchCriteria criteria;
            criteria.name = pattern;
            variant.apply(criteria, catalog);
            std::vector<Row> plain = catalog.Search(criteria, false);
            std::vector<Row> indexed = catalog.Search(criteria, true);
            // Variants that may read through a size or date index are compared as sorted rows.
            if (!variant.sameOrder)
            {
                std::sort(plain.begin(), plain.end());
                std::sort(indexed.begin(), indexed.end());
            }
            EXPECT_EQ(indexed, plain);

            // Asks the narrowing step directly whether the index changes volume A's files
            // statement, using the name and extension parts TalSearchStatements derives from the
            // pattern. Unchanged means the table would be read as before. The count must exceed
            // 180, twenty per variant, out of the 432 runs.
            TalNameNarrowing narrowing(&catalog.db, true);
            TalSearchStatement files =
                TalSearchStatements::Files(criteria, catalog.volumes[0], "", "");
            if (narrowing.Narrow(files, catalog.volumes[0], TalNameIndex::FileNames,
                                 TalSearchStatements::NamePattern(pattern), TalNameIndex::FileExts,
                                 TalSearchStatements::ExtPattern(pattern),
                                 "Id") != TalNameNarrowing::Outcome::Unchanged)
                ++narrowed;
        }
    // Not a comparison of two full reads: most patterns went through the index.
    EXPECT_GT(narrowed, 20 * static_cast<int>(std::size(Variants)));
}

TEST(TalNameIndex, SortedSearchFindsTheSameRows)
{
    TempDir dir;
    Catalog catalog(dir);
    // Four sort columns in both directions over "*o*o*", folders included. With a sort, the index
    // path must give the same rows as the plain one.
    for (int column : {TalSearchCriteria::SortName, TalSearchCriteria::SortSize,
                       TalSearchCriteria::SortDate, TalSearchCriteria::SortExtension})
        for (bool descending : {false, true})
        {
            TalSearchCriteria criteria;
            criteria.name = "*o*o*";
            criteria.onlyFiles = false;
            criteria.sortColumn = column;
            criteria.sortDescending = descending;
            std::vector<Row> plain = catalog.Search(criteria, false);
            std::vector<Row> indexed = catalog.Search(criteria, true);
            // Rows of equal sort keys may come in any order.
            std::sort(plain.begin(), plain.end());
            std::sort(indexed.begin(), indexed.end());
            EXPECT_EQ(indexed, plain) << column << descending;
        }
}

// Any writer that changes a name leaves the index unused until it is built
// again; writes that change no name keep it.
TEST(TalNameIndex, ChangesOfNamesOutsideTheIndexTurnItOff)
{
    // Each case holds one SQL change run straight on the database, a pattern to search with
    // afterwards, and whether volume A's index is still current after the change.
    const struct
    {
        const char* change;
        const char* pattern; // finds the change (or, for delete, no longer finds it)
        bool current;
    } cases[] = {
        {"insert into Files1 (ParentId, Name, Ext, CreationTime, LastAccessTime, LastWriteTime, "
         "Attributes, Size, FileType) values (0, 'zzqq new', 'txt', 1, 1, 1, 10000, 1, 0)",
         "*zzqq*", false},
        {"update Files1 set Name = 'zzqq renamed' where Name = 'Report'", "*zzqq*", false},
        {"update Files1 set Ext = 'zzqq' where Name = 'Report'", "*.*zzq*", false},
        {"delete from Files1 where Name = 'Report'", "*epor*", false},
        {"update Folders1 set Name = 'zzqq dir' where Name = 'Docs'", "*zzqq*", false},
        {"insert into Archives1 (Id, ParentId, ArchiveId, Type, Name, Ext, FileTime, "
         "Attributes, Size) values (1, 0, 1, 1, 'zzqq', 'c', 1, 0, 1)",
         "*zzqq*", false},
        {"update Files1 set FileType = 3, Comment = x'00' where Name = 'Report'", "*epor*", true},
        {"update Volumes set Name = 'Renamed' where Id = 1", "*epor*", true},
        {"drop table Files1; create table Files1 (Id integer primary key, ParentId int, Name "
         "text, Ext text, CreationTime real, LastAccessTime real, LastWriteTime real, "
         "Attributes int, Size int, FileType int, Comment blob)",
         "*epor*", false},
    };
    // Each case gets a fresh catalog, so changes never pile up.
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.change);
        TempDir dir;
        Catalog catalog(dir);
        ASSERT_TRUE(TalNameIndex::IsCurrent(&catalog.db, catalog.volumes[0]));
        // The change runs through sqlite3_exec directly, not through any catalog class.
        ASSERT_EQ(sqlite3_exec(catalog.db.GetHandle(), test.change, nullptr, nullptr, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(TalNameIndex::IsCurrent(&catalog.db, catalog.volumes[0]), test.current);
        // Changes to volume A must not affect volume B's index.
        EXPECT_TRUE(TalNameIndex::IsCurrent(&catalog.db, catalog.volumes[1]));
        TalSearchCriteria criteria;
        criteria.name = test.pattern;
        criteria.onlyFiles = false;
        // Whether or not the index is still used, the results must match a plain search.
        EXPECT_EQ(catalog.Search(criteria, true), catalog.Search(criteria, false));
    }
}

TEST(TalNameIndex, RolledBackCompactedAndDeleted)
{
    TempDir dir;
    // Built without an index, so both volumes start missing.
    Catalog catalog(dir, false);
    EXPECT_EQ(TalNameIndex::Missing(&catalog.db), catalog.volumes);
    {
        // The transaction ends without a commit.
        TalTransaction transaction(&catalog.db);
        TalNameIndex::Build(&catalog.db, catalog.volumes[0]);
        // No commit: a killed or stopped writer leaves no index behind.
    }
    EXPECT_EQ(TalNameIndex::Missing(&catalog.db), catalog.volumes);
    int asked = 0;
    // The callback returns false on its first call, since ++asked makes 1 and 1 < 1 fails. The
    // build then throws, InTransaction rolls back, and both volumes are missing again.
    EXPECT_THROW(
        TalTransaction::InTransaction(
            &catalog.db, [&]
            { TalNameIndex::Build(&catalog.db, catalog.volumes[0], [&] { return ++asked < 1; }); }),
        TalException);
    EXPECT_EQ(TalNameIndex::Missing(&catalog.db), catalog.volumes);

    TalTransaction::InTransaction(&catalog.db,
                                  [&]
                                  {
                                      for (std::int32_t volume : catalog.volumes)
                                          TalNameIndex::Build(&catalog.db, volume);
                                  });
    EXPECT_TRUE(TalNameIndex::Missing(&catalog.db).empty());
    // Compacting must keep the index tables.
    catalog.db.Vacuum();
    EXPECT_TRUE(TalNameIndex::Missing(&catalog.db).empty());
    TalSearchCriteria criteria;
    criteria.name = "*oto*";
    criteria.onlyFiles = false;
    EXPECT_EQ(catalog.Search(criteria, true), catalog.Search(criteria, false));
    // Guards against both searches agreeing on nothing.
    EXPECT_FALSE(catalog.Search(criteria, true).empty());

    // Deleting volume A removes its index table, and Missing does not list the deleted volume.
    TalTransaction::InTransaction(
        &catalog.db, [&] { TalCatalogSchema::DeleteVolume(&catalog.db, catalog.volumes[0]); });
    EXPECT_TRUE(TalNameIndex::Missing(&catalog.db).empty());
    EXPECT_FALSE(
        TalChecksumTable::TableExists(&catalog.db, TalNameIndex::Table(catalog.volumes[0])));
    EXPECT_EQ(catalog.Search(criteria, true), catalog.Search(criteria, false));
}

TEST(TalNameGrams, PiecesOfPatterns)
{
    // Gives the single gram OfName makes of a three-byte name, so expectations can be written as
    // text.
    const auto piece = [](const char* three)
    {
        std::vector<std::uint32_t> grams;
        TalNameGrams::OfName(three, grams);
        EXPECT_EQ(grams.size(), 1u) << three;
        return grams.empty() ? 0u : grams.front();
    };
    // OfPattern takes grams only from runs of three or more plain bytes between wildcards, in
    // lower case, each gram once. So "%aaaa%" yields "aaa" a single time, and "%ab_cd%" yields
    // none because neither side reaches three.
    const struct
    {
        const char* pattern;
        std::vector<const char*> pieces;
    } cases[] = {
        {"%abc%", {"abc"}},    {"%ABC%", {"abc"}},          {"abcd", {"abc", "bcd"}},
        {"%ab_cd%", {}},                                    // _ stands for any one character
        {"%ab%cd", {}},        {"a\\bc", {"a\\b", "\\bc"}}, // no escape character: \ is a letter
        {"%rÃ©sum%", {"sum"}},                              // non-ASCII bytes split the run
        {"%ÿþý%", {}},         {"%aaaa%", {"aaa"}},
    };
    for (const auto& test : cases)
    {
        std::vector<std::uint32_t> expected;
        for (const char* three : test.pieces)
            expected.push_back(piece(three));
        // OfPattern returns its grams sorted, so the expectation is sorted too.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(TalNameGrams::OfPattern(test.pattern), expected) << test.pattern;
    }
}

TEST(TalNameGrams, ListsEncodeDecodeAndIntersect)
{
    // Ids include a negative, zero, values either side of 127/128, 16384 and two billion, and must
    // decode unchanged and in order.
    const std::vector<std::int32_t> ids = {-5, 0, 1, 2, 127, 128, 16384, 2000000000};
    std::string bytes;
    TalNameGrams::Encode(ids, bytes);
    std::vector<std::int32_t> back;
    TalNameGrams::Decode(bytes.data(), bytes.size(), back);
    EXPECT_EQ(back, ids);
    std::vector<std::int32_t> some = {-7, 0, 2, 3, 128, 2000000000};
    // Intersect keeps, in order, only the ids of some that also appear in the encoded list, so -7
    // and 3 drop out.
    TalNameGrams::Intersect(some, bytes.data(), bytes.size());
    EXPECT_EQ(some, (std::vector<std::int32_t>{0, 2, 128, 2000000000}));
    // A list cut short reads as far as it is whole.
    TalNameGrams::Decode(bytes.data(), bytes.size() - 1, back);
    EXPECT_EQ(back, std::vector<std::int32_t>(ids.begin(), ids.end() - 1));
}
