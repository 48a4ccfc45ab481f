// Filling the folder list of the main window, offscreen, from the click on a
// tree node to the last row on screen, against the two bare select
// statements that feed it, in the same run:
//   - a folder with 50,000 files,
//   - a volume root with 5,000 folders.
// The catalog is written first into a temporary program folder; a summary of
// the ratios follows Google Benchmark's table.
#include "app/TCatalogTreeNode.h"
#include "app/TMainForm.h"
#include "app/TalListView.h"
#include "browse/TalFileListModel.h"
#include "tests/support/TestCatalog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>

namespace
{
// All FileCount files go into one folder, and the FolderCount folders sit directly below the
// volume.
constexpr int FolderCount = 5000;
constexpr int FileCount = 50000;

struct Bench
{
    std::filesystem::path folder;
    std::string catalog;
    std::int32_t volume = 0;
    std::int32_t big = 0; // the folder with the files
    std::unique_ptr<TMainForm> form;
    TCatalogTreeNode* volumeNode = nullptr;
    TCatalogTreeNode* bigNode = nullptr;
    TCatalogTreeNode* emptyNode = nullptr; // clicked between two timed clicks
};

// The registered benchmark functions receive only their State and arguments, so they reach the
// catalog and form through this pointer. main sets it before any run, and it points at a Bench in
// main that lives until the end of the program.
Bench* Shared = nullptr;

void MakeCatalog(Bench& bench)
{
    // The 20 extensions are picked by i % 20; the empty one leaves Ext unset, so one file in
    // twenty has no extension.
    static const char* const extensions[] = {"jpg", "png", "txt", "mp3",  "pdf", "zip", "c",
                                             "h",   "cpp", "doc", "html", "ogg", "mkv", "iso",
                                             "tar", "gz",  "xml", "json", "py",  ""};
    TestCatalog catalog(bench.catalog, "Bench");
    bench.volume = catalog.AddVolume("Disk", 1, "/media/disk/");
    for (int i = 0; i < FolderCount; ++i)
    {
        TestCatalog::Folder folder;
        // Inserted out of name order, as a real walk meets them.
        folder.name = "folder " + std::to_string((i * 7919) % FolderCount);
        folder.path = "/media/disk/";
        folder.lastWriteTime = 40000 + i % 1000;
        folder.size = i * 1000;
        const std::int32_t id = catalog.AddFolder(bench.volume, folder);
        // The first folder inserted, "folder 0", receives every file, so all the other folders are
        // empty.
        if (i == 0)
            bench.big = id;
    }
    for (int i = 0; i < FileCount; ++i)
    {
        TestCatalog::File file;
        file.parentId = bench.big;
        file.name = "file " + std::to_string((i * 7919) % FileCount);
        const char* ext = extensions[i % 20];
        if (ext[0] != '\0')
            file.ext = ext;
        file.size = i * 37;
        file.lastWriteTime = 40000 + (i % 5000) / 7.0;
        // Attributes alternate between 10000 and 11000 from one file to the next.
        file.attributes = 10000 + (i % 2) * 1000;
        catalog.AddFile(bench.volume, file);
    }
}

// The search looks at direct children only and compares column 0. The result is null when no
// caption matches or when the item is not a TCatalogTreeNode; main checks for that.
TCatalogTreeNode* Child(QTreeWidgetItem* parent, const QString& caption)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == caption)
            return dynamic_cast<TCatalogTreeNode*>(parent->child(i));
    return nullptr;
}

// Both statements as the listing runs them, every row stepped; with read,
// every column of every row taken as the sqlite3 shell prints it.
void BareSelects(sqlite3* db, const std::string& parent, bool read)
{
    // Table names carry the volume id. For volume 1 the first statement reads Folders1 with the
    // given where clause, ordered by Name.
    const std::string n = std::to_string(Shared->volume);
    for (const std::string& sql :
         {"select * from Folders" + n + "\r\n" + parent + "\r\n order by Name\r\n",
          "select * from Files" + n + "\r\n" + parent + "\r\n order by Name, Ext\r\n"})
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        // The column count is read once per statement; with read false the inner loop runs zero
        // times, so rows are only stepped.
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW)
            for (int column = 0; read && column < columns; ++column)
                benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
        sqlite3_finalize(statement);
    }
}

void RunBareSelects(benchmark::State& state, bool files, bool read)
{
    sqlite3* db = nullptr;
    // The read-only connection is opened once per benchmark, outside the timed loop, so only the
    // statements themselves are timed.
    sqlite3_open_v2(Shared->catalog.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // For files, the where clause uses the big folder's id; otherwise it uses ParentId 0, which
    // gives the folders of the volume root.
    const std::string parent =
        files ? "where ParentId = " + std::to_string(Shared->big) : "where ParentId = 0";
    for (auto _ : state)
        BareSelects(db, parent, read);
    sqlite3_close(db);
}

// The click on the node, until the last row has been painted.
void Click(TCatalogTreeNode* node)
{
    Shared->form->TVCatalogs->setCurrentItem(node);
    // The handler is called directly after the selection; processEvents then runs the pending
    // work, including painting, before the time is read.
    Shared->form->TVCatalogsClick();
    QApplication::processEvents();
}

void RunFill(benchmark::State& state, bool files, int viewStyle)
{
    TMainForm& form = *Shared->form;
    // The view style is set once, before the loop, so it is the same for every iteration of this
    // benchmark.
    form.LVFiles->SetViewStyle(viewStyle);
    TCatalogTreeNode* target = files ? Shared->bigNode : Shared->volumeNode;
    // Between two timed clicks an empty folder is listed, so each click
    // replaces a small list, not the other large one.
    TCatalogTreeNode* other = Shared->emptyNode;
    const int rows = files ? FileCount : FolderCount;
    for (auto _ : state)
    {
        state.PauseTiming();
        Click(other); // the next click is a new node again
        state.ResumeTiming();
        Click(target);
        // The row count is checked inside the timed part of each iteration.
        if (form.GetFilesModel()->rowCount() != rows)
            state.SkipWithError("the list does not hold every row");
    }
    // The rows counter shows up as a column in the tabular console output.
    state.counters["rows"] = rows;
}

class Summary : public benchmark::ConsoleReporter
{
  public:
    // OO_Tabular prints user counters, such as rows, as table columns.
    Summary() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            // "FillLVFiles/50000files/List/iterations:5/real_time" -> "FillLVFiles/50000files/List"
            std::string name = run.benchmark_name();
            // When a suffix is absent, find returns npos and substr(0, npos) keeps the whole name,
            // so names without that suffix pass through unchanged.
            name = name.substr(0, name.find("/iterations:"));
            name = name.substr(0, name.find("/real_time"));
            // Real time per iteration, in the benchmark's unit, which is milliseconds for every
            // registered benchmark here; a later run with the same short name overwrites an
            // earlier one.
            Real[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Real;
};
} // namespace

int main(int argc, char** argv)
{
    // Offscreen is set only when the variable is empty or unset, so a real platform can still be
    // chosen from the environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);

    Bench bench;
    Shared = &bench;
    // The process id in the folder name gives each run its own folder, so copy_file below does not
    // meet an existing master.db3.
    bench.folder = std::filesystem::temp_directory_path() /
                   ("quarnel-browse-bench-" + std::to_string(QCoreApplication::applicationPid()));
    std::filesystem::create_directories(bench.folder);
    bench.catalog = (bench.folder / "bench.qnc").string();
    std::filesystem::copy_file(QUARNEL_MASTER_TEMPLATE, bench.folder / "master.db3");
    std::fprintf(stderr, "Writing %d folders and %d files...\n", FolderCount, FileCount);
    MakeCatalog(bench);
    sqlite3* master = nullptr;
    sqlite3_open((bench.folder / "master.db3").c_str(), &master);
    // The catalog is registered in the master database of the program folder, and the form opened
    // on that folder shows it as its first top-level item.
    sqlite3_exec(master, "insert into Catalogs (Name, Path) values ('Bench', './bench.qnc')",
                 nullptr, nullptr, nullptr);
    sqlite3_close(master);

    bench.form = std::make_unique<TMainForm>(bench.folder.string() + "/");
    bench.form->show();
    QApplication::processEvents();
    QTreeWidgetItem* root = bench.form->TVCatalogs->topLevelItem(0);
    bench.volumeNode = Child(root, "Disk");
    Click(bench.volumeNode); // loads the folders below the volume
    // "folder 1" holds no files, so listing it between timed clicks is cheap.
    bench.bigNode = Child(bench.volumeNode, "folder 0");
    bench.emptyNode = Child(bench.volumeNode, "folder 1");
    if (bench.volumeNode == nullptr || bench.bigNode == nullptr || bench.emptyNode == nullptr)
    {
        std::fprintf(stderr, "the benchmark catalog did not load\n");
        return 1;
    }

    using benchmark::RegisterBenchmark;
    const auto ms = benchmark::kMillisecond;
    for (const bool files : {true, false})
    {
        const std::string size = files ? "50000files" : "5000folders";
        // Only the fill benchmarks get a fixed count of iterations (10 or 30); the bare selects
        // run as many iterations as the library decides.
        const int iterations = files ? 10 : 30;
        RegisterBenchmark(("BareSelects/" + size).c_str(), RunBareSelects, files, false)
            ->Unit(ms)
            ->UseRealTime();
        RegisterBenchmark(("BareSelectsRead/" + size).c_str(), RunBareSelects, files, true)
            ->Unit(ms)
            ->UseRealTime();
        RegisterBenchmark(("FillLVFiles/" + size + "/Details").c_str(), RunFill, files,
                          TalListView::ReportStyle)
            ->Unit(ms)
            ->UseRealTime()
            ->Iterations(iterations);
        RegisterBenchmark(("FillLVFiles/" + size + "/List").c_str(), RunFill, files,
                          TalListView::ListStyle)
            ->Unit(ms)
            ->UseRealTime()
            ->Iterations(iterations);
    }

    Summary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    std::printf("\nFrom the click to the last row (real time), against the bare selects that\n"
                "only step the rows, and against the same reading every column:\n");
    for (const char* size : {"50000files", "5000folders"})
    {
        // operator[] returns 0 for a benchmark that did not run, such as one excluded by a filter,
        // and the bare > 0 and read > 0 check then skips that line.
        const double bare = summary.Real[std::string("BareSelects/") + size];
        const double read = summary.Real[std::string("BareSelectsRead/") + size];
        for (const char* view : {"Details", "List"})
        {
            const double fill = summary.Real[std::string("FillLVFiles/") + size + "/" + view];
            if (bare > 0 && read > 0)
                std::printf("%-12s %-8s %7.1f ms: %.2f x the bare %6.1f ms, %.2f x the read "
                            "%6.1f ms\n",
                            size, view, fill, fill / bare, bare, fill / read, read);
        }
    }
    std::fflush(stdout);
    // The form is destroyed before the folder holding its catalog and master database is removed.
    bench.form.reset();
    std::filesystem::remove_all(bench.folder);
    return 0;
}
