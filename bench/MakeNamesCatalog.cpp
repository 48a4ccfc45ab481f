// Writes a catalog of one volume with realistic names for the name search
// benchmark (camera, document, music, code and word names, dates, numbers,
// a few non-ASCII ones), through the catalog's own schema and with the name
// index an import writes; appends every full path to LIST for plocate-build.
// usage: bench_make_names_catalog FILE FILES SEED LIST
#include "catalog/TalCatalogSchema.h"
#include "catalog/TalCatalogStatements.h"
#include "catalog/TalNameIndex.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace
{
// Word() draws from this table by its own std::size, so words can be added or removed without
// touching other code. The non-ASCII entries are stored as the UTF-8 bytes of this source file, so
// "résumé" takes 8 bytes.
const char* const Words[] = {
    "holiday", "beach",   "sunset",  "family",   "birthday", "wedding",  "party",   "garden",
    "invoice", "report",  "budget",  "meeting",  "notes",    "contract", "letter",  "thesis",
    "draft",   "final",   "summary", "project",  "backup",   "archive",  "scan",    "receipt",
    "tax",     "salary",  "music",   "live",     "remix",    "concert",  "lecture", "slides",
    "Smith",   "Johnson", "Müller",  "García",   "Paris",    "London",   "Berlin",  "Tokyo",
    "road",    "trip",    "kids",    "school",   "dog",      "cat",      "snow",    "mountain",
    "résumé",  "café",    "plan",    "schedule", "photos",   "video",    "recipe",  "manual"};
// Next() indexes this table with Pick(8), so the table must keep exactly eight entries unless
// those calls change too.
const char* const DocExts[] = {"pdf", "docx", "xlsx", "txt", "odt", "pptx", "md", "csv"};
// Also indexed with Pick(8), so the table must keep eight entries.
const char* const CodeExts[] = {"c", "h", "cpp", "py", "js", "rs", "go", "java"};
// Indexed with Pick(4), so the table must keep four entries.
const char* const MusicExts[] = {"mp3", "flac", "ogg", "m4a"};

// Both parts come without the dot; the list line joins them as name + "." + ext.
struct Name
{
    std::string name;
    std::string ext;
};

// Every value comes from one mt19937 stream in call order: names, folder names, and the write
// times and sizes that main draws through Pick. The same SEED and FILES therefore give the same
// catalog and list, while adding or moving any Pick call shifts every later value.
class Names
{
  public:
    explicit Names(unsigned seed) : _random(seed) {}

    // Draws a kind from 0 to 9. Kinds 8 and 9 both fall to the default, so word names make up 2 in
    // 10 and every other kind 1 in 10.
    Name Next()
    {
        // snprintf cuts anything longer than 159 bytes. The longest case, music with three 8-byte
        // words, needs 33.
        char buffer[160];
        const int kind = Pick(10);
        switch (kind)
        {
        case 0: // camera
            // The number is zero-padded to four digits: 7 gives "IMG_0007". One name in three gets
            // an upper-case "JPG".
            std::snprintf(buffer, sizeof buffer, "IMG_%04d", Pick(10000));
            return {buffer, Pick(3) == 0 ? "JPG" : "jpg"};
        case 1:
            std::snprintf(buffer, sizeof buffer, "DSC%05d", Pick(100000));
            return {buffer, "JPG"};
        case 2:
            // The day runs only from 1 to 28, so every date exists. An example result is
            // "PXL_20210415_093012345": year 2015 to 2024, then time and milliseconds.
            std::snprintf(buffer, sizeof buffer, "PXL_%04d%02d%02d_%02d%02d%02d%03d",
                          2015 + Pick(10), 1 + Pick(12), 1 + Pick(28), Pick(24), Pick(60), Pick(60),
                          Pick(1000));
            return {buffer, Pick(5) == 0 ? "mp4" : "jpg"};
        case 3: // documents with dates
            // For example "invoice 2019-07-03", which the "*2019-07*" search pattern can match.
            // Years run from 2000 to 2024.
            std::snprintf(buffer, sizeof buffer, "%s %04d-%02d-%02d", Word(), 2000 + Pick(25),
                          1 + Pick(12), 1 + Pick(28));
            return {buffer, DocExts[Pick(8)]};
        case 4:
            // For example "budget_tax_Q3_2017", with "_final" added to about one name in four.
            std::snprintf(buffer, sizeof buffer, "%s_%s_Q%d_%04d%s", Word(), Word(), 1 + Pick(4),
                          2000 + Pick(25), Pick(4) == 0 ? "_final" : "");
            return {buffer, DocExts[Pick(8)]};
        case 5: // music
            // The track number runs from 01 to 20, as in "07 - live remix - Berlin".
            std::snprintf(buffer, sizeof buffer, "%02d - %s %s - %s", 1 + Pick(20), Word(), Word(),
                          Word());
            return {buffer, MusicExts[Pick(4)]};
        case 6: // code
            // The number is not padded: "notes_slides42". It runs from 0 to 99.
            std::snprintf(buffer, sizeof buffer, "%s_%s%d", Word(), Word(), Pick(100));
            return {buffer, CodeExts[Pick(8)]};
        case 7: // numbered files
            std::snprintf(buffer, sizeof buffer, "file%06d", Pick(1000000));
            return {buffer, "dat"};
        default: // words
            std::snprintf(buffer, sizeof buffer, "%s %s %d", Word(), Word(), Pick(1000));
            return {buffer, DocExts[Pick(8)]};
        }
    }

    // Gives a word and a year from 1990 to 2024, such as "Tokyo 2003". Names can repeat, so two
    // folders under one parent may share a path.
    std::string FolderName()
    {
        char buffer[80];
        std::snprintf(buffer, sizeof buffer, "%s %04d", Word(), 1990 + Pick(35));
        return buffer;
    }

    // Returns 0 to n-1 by taking the remainder of the generator's draw, so n must be positive. It
    // is public because main draws write times and sizes with it.
    int Pick(int n) { return static_cast<int>(_random() % static_cast<unsigned>(n)); }

  private:
    const char* Word() { return Words[Pick(static_cast<int>(std::size(Words)))]; }
    std::mt19937 _random;
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: bench_make_names_catalog FILE FILES SEED LIST\n");
        return 2;
    }
    // atoi gives 0 for text that is not a number. With 0 files the file loop does not run, and one
    // folder is still written.
    const int files = std::atoi(argv[2]);
    // One folder per 20 files, at least one: FILES 100000 makes 5000 folders.
    const int folders = std::max(1, files / 20);
    Names names(static_cast<unsigned>(std::atoi(argv[3])));
    // The list is opened for appending, so runs with different seeds can add to one LIST, each
    // under its own /media/SEED/ root.
    std::FILE* list = std::fopen(argv[4], "a");
    if (list == nullptr)
        return 1;
    // Opening with the bare C interface creates the file if it is missing, before
    // TalSQLiteDatabase opens it.
    sqlite3* create = nullptr;
    sqlite3_open(argv[1], &create);
    sqlite3_close(create);
    TalSQLiteDatabase db(TalSQLiteDatabase::LeaveThreadingAsIs,
                         TalSQLiteDatabase::DefaultBusyTimeout);
    db.Open(argv[1]);
    // Every row and the index build go in one transaction, committed only after the name index is
    // built.
    db.BeginTransaction(0);
    TalCatalogSchema::CreateCatalog(&db, "Names", 45000, "");
    TalSQLiteQuery volume(&db);
    TalCatalogStatements::AddTo(volume, TalCatalogStatements::InsertVolume());
    volume.Prepare();
    const std::string root = "/media/" + std::string(argv[3]) + "/";
    volume.SetParamAsInteger("Type", 1);
    volume.SetParamAsInteger("Serial", 0);
    volume.SetParamAsString("Name", "Disk " + std::string(argv[3]));
    volume.SetParamAsDouble("CreationTime", 45000);
    volume.SetParamAsString("Path", root);
    volume.ExecSQL();
    // The new volume's row id names its tables and is built into the folder and file insert
    // statements.
    const std::int32_t id = db.GetLastInsertedRowIdAsInteger();
    // The volume's tables are created before any row; IndexVolumeRows runs only after the last
    // file row.
    TalCatalogSchema::CreateVolumeTablesBeforeRows(&db, id);

    TalSQLiteQuery folder(&db);
    TalCatalogStatements::AddTo(folder, TalCatalogStatements::InsertFolder(id));
    folder.Prepare();
    // paths[k] holds folder k's path, and index 0 holds the volume root. f is used as the folder's
    // id for ParentId, so the code relies on the rows getting ids 1, 2, … in insert order.
    std::vector<std::string> paths(1, root); // the folder's own path, ending with "/"
    for (int f = 1; f <= folders; ++f)
    {
        // Folders 1 to 9 hang below the root and 10 to 19 below folder 1. Folder 123 hangs below
        // folder 12, which hangs below folder 1.
        const int parent = f / 10;
        const std::string name = names.FolderName();
        folder.SetParamAsInteger("ParentId", parent);
        folder.SetParamAsString("Name", name);
        // Path is the parent's path with its trailing slash; the folder's own name is stored
        // separately.
        folder.SetParamAsString("Path", paths[parent]);
        folder.SetParamAsDouble("CreationTime", 45000);
        folder.SetParamAsDouble("LastAccessTime", 45000);
        folder.SetParamAsDouble("LastWriteTime", 45000);
        folder.SetParamAsInteger("Attributes", 10000);
        folder.SetParamAsInteger("FoldersCount", 0);
        folder.SetParamAsInteger("FilesCount", 0);
        folder.SetParamAsInteger64("Size", 0);
        folder.ExecSQL();
        // The statement is reset before the next folder's parameters are bound.
        folder.Reset();
        // One push per folder keeps the index of this path equal to f.
        paths.push_back(paths[parent] + name + "/");
        // Folder lines in the list carry no trailing slash.
        std::fprintf(list, "%s%s\n", paths[parent].c_str(), name.c_str());
    }
    TalSQLiteQuery file(&db);
    TalCatalogStatements::AddTo(file, TalCatalogStatements::InsertFile(id));
    file.Prepare();
    for (int f = 0; f < files; ++f)
    {
        const Name name = names.Next();
        // Files of a folder one after the other, as a walk writes them.
        const int parent = static_cast<int>(static_cast<long long>(f) * (folders + 1) / files);
        file.SetParamAsInteger("ParentId", parent);
        file.SetParamAsString("Name", name.name);
        file.SetParamAsString("Ext", name.ext);
        file.SetParamAsDouble("CreationTime", 45000);
        file.SetParamAsDouble("LastAccessTime", 45000);
        // Write times run from 40000 to 44999, and sizes from 0 to 9,999,999.
        file.SetParamAsDouble("LastWriteTime", 40000 + names.Pick(5000));
        file.SetParamAsInteger("Attributes", 10000);
        file.SetParamAsInteger64("Size", names.Pick(10000000));
        file.SetParamAsInteger("FileType", 0);
        file.ExecSQL();
        file.Reset();
        std::fprintf(list, "%s%s.%s\n", paths[parent].c_str(), name.name.c_str(), name.ext.c_str());
    }
    // Row indexes are built after all rows, and only the name index build that follows is timed.
    TalCatalogSchema::IndexVolumeRows(&db, id);
    const auto started = std::chrono::steady_clock::now();
    TalNameIndex::Build(&db, id);
    // The printed count is files plus folders as written, not a count read back from the index.
    std::fprintf(stderr, "name index of %d names built in %.3f s\n", files + folders,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    db.CommitTransaction();
    std::fclose(list);
    return 0;
}
