/*
 * Runs TalSearch against the SearchCatalog fixture, a small catalog of two volumes, and checks
 * matching, scope, sorting, stopping, errors and the status texts. Collector is the observer: it
 * keeps each result, can ask to stop after a set number of rows, and can record progress. Before
 * each test, TalSearchTest builds the fixture in a temporary folder and opens its own database on
 * that file. Run makes a fresh TalSearch for every search. FolderChain, CountsText, Text and
 * ScopeName are tested on their own.
 */
#include "search/TalSearch.h"

#include "search/TalSearchStatus.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteQuery.h"
#include "tests/search/SearchCatalog.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace
{
class Collector : public TalSearchObserver
{
  public:
    void OnResult(const TalSearchResult& result) override
    {
        results.push_back(result);
        // Once stopAfter rows have come in, StopRequested answers true; a stopAfter of zero never
        // stops.
        if (stopAfter > 0 && static_cast<int>(results.size()) >= stopAfter)
            stop = true;
    }
    bool StopRequested() override { return stop; }
    bool WantsProgress() const override { return wantsProgress; }
    void OnProgress(double done) override { progress.push_back(done); }

    // A set of name.ext, or the bare name when ext is empty, so order and repeats do not matter.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& r : results)
            names.insert(r.ext.empty() ? r.name : r.name + "." + r.ext);
        return names;
    }

    std::vector<TalSearchResult> results;
    int stopAfter = 0;
    bool stop = false;
    bool wantsProgress = false;
    std::vector<double> progress;
};

class TalSearchTest : public ::testing::Test
{
  protected:
    void SetUp() override { _db.Open(_catalog.File().c_str()); }

    TalSearch::Counts Run(const TalSearchCriteria& criteria, Collector& collector)
    {
        return TalSearch(&_db).Run(criteria, collector);
    }

    // Members are built in this order: the folder, then the catalog written inside it, then the
    // database handle that SetUp opens on it.
    TempDir _dir;
    SearchCatalog _catalog{_dir};
    TalSQLiteDatabase _db{3, 1000};
};
} // namespace

TEST_F(TalSearchTest, WholeCatalogAcrossVolumes)
{
    TalSearchCriteria criteria;
    criteria.name = "*.txt";
    Collector collector;
    const auto counts = Run(criteria, collector);
    EXPECT_EQ(counts.folders, 0);
    // Six .txt files across both volumes, with no folders counted.
    EXPECT_EQ(counts.files, 6);
    EXPECT_EQ(collector.Names(), (std::set<std::string>{"top.txt", "it's.txt", "rock.txt",
                                                        "other.txt", "odd.txt", "b.txt"}));
    for (const auto& r : collector.results)
    {
        if (r.name == "top")
            EXPECT_EQ(r.shownPath, "/media/a/"); // top of the volume: the volume's path
        if (r.name == "rock")
            EXPECT_EQ(r.shownPath, "/media/a/Music/Rock/");
        if (r.name == "b")
        {
            EXPECT_EQ(r.volumeName, "Disk B");
            EXPECT_EQ(r.shownPath, "/media/b/");
        }
    }
    // The search leaves no transaction open.
    EXPECT_FALSE(_db.GetInTransaction());

    // A folder has no extension: its whole name is matched against the whole
    // pattern, so "*.txt" takes no folder and "M?sic*" takes three.
    criteria.onlyFiles = false;
    Collector withFolders;
    EXPECT_EQ(Run(criteria, withFolders).folders, 0);
    criteria.name = "M?sic*";
    Collector named;
    EXPECT_EQ(Run(criteria, named).folders, 3);
}

TEST_F(TalSearchTest, FolderScopeTakesItsFilesAndThoseBelowNotThoseBeside)
{
    TalSearchCriteria criteria;
    criteria.name = "*";
    // Folders included, so Rock counts alongside the files.
    criteria.onlyFiles = false;
    criteria.scope = TalSearchCriteria::FolderScope;
    criteria.scopeVolumeId = 1;
    criteria.scopeId = _catalog.music;
    Collector collector;
    Run(criteria, collector);
    // song in Music, Rock below it and rock.txt in it; not Musical nor M_sic beside it.
    EXPECT_EQ(collector.Names(), (std::set<std::string>{"song.mp3", "Rock", "rock.txt"}));

    // The scope folder M_sic: its _ is a plain character, so Music's content stays out.
    criteria.scopeId = 4;
    Collector odd;
    Run(criteria, odd);
    EXPECT_EQ(odd.Names(), (std::set<std::string>{"odd.txt"}));
}

TEST_F(TalSearchTest, PatternsAreBoundNotWritten)
{
    // Quotes and a backslash are taken as text in the pattern, so the quoted name is found and the
    // injection-like string finds nothing.
    const struct
    {
        const char* pattern;
        std::set<std::string> found;
    } cases[] = {
        {"it's.txt", {"it's.txt"}},
        {"report", {"report.doc"}}, // stored Name is report
        {"M_sic", {}},              // files only: no file named like that
        {"x' or '1'='1", {}},
        {"a\\b", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pattern);
        TalSearchCriteria criteria;
        criteria.name = c.pattern;
        Collector collector;
        Run(criteria, collector);
        EXPECT_EQ(collector.Names(), c.found);
    }
}

TEST_F(TalSearchTest, SizeAttributesAndSort)
{
    TalSearchCriteria criteria;
    criteria.name = "*";
    criteria.sizeEnabled = true;
    criteria.sizeOperation = 3; // >=
    criteria.sizeText = "1";
    criteria.sizeUnit = TalSearchCriteria::KBytes;
    criteria.sortColumn = TalSearchCriteria::SortSize;
    criteria.sortDescending = true;
    criteria.attributesEnabled = true;
    criteria.attributePattern = "1____";
    Collector collector;
    Run(criteria, collector);
    // Files of at least 1 KB whose first attribute place is 1, largest first.
    ASSERT_EQ(collector.results.size(), 3u);
    EXPECT_EQ(collector.results[0].name, "song");
    EXPECT_EQ(collector.results[1].name, "report");
    EXPECT_EQ(collector.results[2].name, "rock");

    criteria.attributePattern = "1___1"; // must be read-only: none is
    Collector none;
    Run(criteria, none);
    EXPECT_TRUE(none.results.empty());
}

TEST_F(TalSearchTest, StopKeepsTheRowsFoundSoFar)
{
    TalSearchCriteria criteria;
    criteria.name = "*";
    Collector collector;
    collector.stopAfter = 2;
    const auto counts = Run(criteria, collector);
    // The stop is reported, and the count covers only the two rows delivered.
    EXPECT_TRUE(counts.stopped);
    EXPECT_EQ(collector.results.size(), 2u);
    EXPECT_EQ(counts.files, 2);
    EXPECT_FALSE(_db.GetInTransaction());
}

TEST_F(TalSearchTest, RefusalsAndFailuresRaiseAndLeaveNoTransaction)
{
    TalSearchCriteria criteria;
    Collector collector;
    criteria.name = "";
    // An empty name pattern is refused with TalException.
    EXPECT_THROW(Run(criteria, collector), TalException);

    // A volume row whose tables are gone: the statement fails, the transaction is rolled back.
    {
        TalSQLiteQuery drop(&_db);
        drop.AddSQL("drop table Files2");
        drop.ExecSQL();
    }
    criteria.name = "*.txt";
    try
    {
        Run(criteria, collector);
        FAIL() << "no exception";
    }
    catch (const TalException& error)
    {
        // The message names the failing step and SQLite's error.
        EXPECT_STREQ(error.what(), "[TalSQLiteQuery::Prepare] no such table: Files2");
    }
    EXPECT_FALSE(_db.GetInTransaction());
}

TEST(TalSearchCounts, StatusTexts)
{
    // One item in total reads "loaded...", any other non-zero total reads "match search
    // criteria...", and nothing found gives an empty text.
    EXPECT_EQ(TalSearch::CountsText(0, 0), "");
    EXPECT_EQ(TalSearch::CountsText(1, 0), "1 folder loaded...");
    EXPECT_EQ(TalSearch::CountsText(3, 0), "3 folders match search criteria...");
    EXPECT_EQ(TalSearch::CountsText(0, 1), "1 file loaded...");
    EXPECT_EQ(TalSearch::CountsText(0, 4), "4 files match search criteria...");
    EXPECT_EQ(TalSearch::CountsText(1, 1), "1 folder and 1 file match search criteria...");
    EXPECT_EQ(TalSearch::CountsText(2, 5), "2 folders and 5 files match search criteria...");
}

TEST_F(TalSearchTest, FolderChainFromTheTopDown)
{
    // The chain runs from the top folder down to the one asked for. The volume top, id 0, gives an
    // empty chain.
    EXPECT_EQ(TalSearch::FolderChain(&_db, 1, _catalog.rock),
              (std::vector<std::int32_t>{_catalog.music, _catalog.rock}));
    EXPECT_EQ(TalSearch::FolderChain(&_db, 1, 0), std::vector<std::int32_t>{});
    EXPECT_EQ(TalSearch::FolderChain(&_db, 1, 999), std::nullopt); // gone since the search

    // Deeper than any fixed list, and a damaged catalog whose folders loop.
    _db.BeginTransaction(0);
    std::int32_t parent = 0;
    for (int depth = 0; depth < 300; ++depth)
        parent = SearchCatalog::AddFolder(_db, 2, parent, "/", "d" + std::to_string(depth));
    _db.CommitTransaction();
    const auto deep = TalSearch::FolderChain(&_db, 2, parent);
    ASSERT_TRUE(deep.has_value());
    EXPECT_EQ(deep->size(), 300u);
    EXPECT_EQ(deep->back(), parent);

    // Making Music the child of its own child Rock closes a loop, and FolderChain must then return
    // nothing.
    TalSQLiteQuery loop(&_db);
    loop.AddSQL("update Folders1 set ParentId = " + std::to_string(_catalog.rock) +
                " where Id = " + std::to_string(_catalog.music));
    loop.ExecSQL();
    EXPECT_EQ(TalSearch::FolderChain(&_db, 1, _catalog.rock), std::nullopt);
}

// The share read grows with each row and statement and ends at all rows, for
// patterns that match many rows, a few or none, and with the folders read too.
TEST_F(TalSearchTest, ProgressAdvancesToTheEndOfTheRowsRead)
{
    _db.BeginTransaction(0);
    for (int i = 0; i < 300; ++i)
        SearchCatalog::AddFile(_db, 2, 0, "many" + std::to_string(i), "dat", i);
    _db.CommitTransaction();
    // 308 is the 8 fixture files plus the 300 added. many1* takes many1, many10..19 and
    // many100..199, so 1 + 10 + 100 = 111. With folders, four more rows come in.
    const struct
    {
        const char* pattern;
        bool onlyFiles;
        int results;
    } cases[] = {{"*", true, 308}, {"many1*", true, 111}, {"none*", true, 0}, {"*", false, 312}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pattern + std::string(c.onlyFiles ? "" : " with folders"));
        TalSearchCriteria criteria;
        criteria.name = c.pattern;
        criteria.onlyFiles = c.onlyFiles;
        Collector collector;
        collector.wantsProgress = true;
        Run(criteria, collector);
        EXPECT_EQ(static_cast<int>(collector.results.size()), c.results);
        ASSERT_FALSE(collector.progress.empty());
        // Progress never goes back, starts at zero or above, and ends at exactly 1.
        EXPECT_TRUE(std::is_sorted(collector.progress.begin(), collector.progress.end()));
        EXPECT_GE(collector.progress.front(), 0.0);
        EXPECT_DOUBLE_EQ(collector.progress.back(), 1.0);
        // Part way through the many rows of volume 2, not only at statement ends.
        if (c.results > 300)
        {
            EXPECT_TRUE(std::any_of(collector.progress.begin(), collector.progress.end(),
                                    [](double done) { return done > 0.3 && done < 0.9; }));
        }
    }
    // An observer that does not ask is told nothing.
    Collector quiet;
    TalSearchCriteria criteria;
    criteria.name = "*";
    Run(criteria, quiet);
    EXPECT_TRUE(quiet.progress.empty());
}

TEST(TalSearchStatusText, SaysNothingFoundAndStopped)
{
    // Zero folders and files read "No files found", and a stopped search adds " (search stopped)"
    // to whichever text applies.
    const struct
    {
        TalSearch::Counts counts;
        const char* text;
    } cases[] = {
        {{0, 0, false}, "No files found"},
        {{0, 0, true}, "No files found (search stopped)"},
        {{0, 1, false}, "1 file loaded..."},
        {{2, 5, true}, "2 folders and 5 files match search criteria... (search stopped)"},
        {{3, 0, false}, "3 folders match search criteria..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TalSearchStatus::Text(c.counts), c.text);
}

TEST_F(TalSearchTest, ScopeNamesTheVolumeOrTheFolderPath)
{
    // Catalog scope gives an empty name, volume scope the volume's name, and folder scope the
    // folder's full path without a trailing slash. An unknown folder throws.
    EXPECT_EQ(TalSearchStatus::ScopeName(&_db, TalSearchCriteria::CatalogScope, -1, -1), "");
    EXPECT_EQ(TalSearchStatus::ScopeName(&_db, TalSearchCriteria::VolumeScope, 2, 2), "Disk B");
    EXPECT_EQ(TalSearchStatus::ScopeName(&_db, TalSearchCriteria::FolderScope, _catalog.rock, 1),
              "/media/a/Music/Rock");
    EXPECT_THROW(TalSearchStatus::ScopeName(&_db, TalSearchCriteria::FolderScope, 999, 1),
                 TalException);
}
