// Writes a catalog for the search benchmark: 4 volumes, each with 12,500
// folders (a tree five levels deep) and 250,000 files, through the catalog's
// own schema. The export benchmark asks for other counts and for the files of
// each folder written one after the other, as an import writes them ("walk").
// usage: bench_make_search_catalog FILE [VOLUMES FOLDERS FILES [walk]]
#include "catalog/TalCatalogSchema.h"
#include "catalog/TalCatalogStatements.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sqlite3.h>
#include <string>

int main(int argc, char** argv)
{
    // Only FILE, or FILE with three counts, or those plus a sixth argument, are accepted.
    if (argc != 2 && argc != 5 && argc != 6)
    {
        std::fprintf(stderr,
                     "usage: bench_make_search_catalog FILE [VOLUMES FOLDERS FILES [walk]]\n");
        return 2;
    }
    // Opening with the bare C interface creates the file if it is missing, before
    // TalSQLiteDatabase opens it.
    sqlite3* create = nullptr;
    sqlite3_open(argv[1], &create);
    sqlite3_close(create);

    // Without the three counts the defaults are 4 volumes, 12,500 folders and 250,000 files each.
    const int Volumes = argc >= 5 ? std::atoi(argv[2]) : 4;
    const int FoldersPerVolume = argc >= 5 ? std::atoi(argv[3]) : 12500;
    const int FilesPerVolume = argc >= 5 ? std::atoi(argv[4]) : 250000;
    // Only the exact word "walk" turns on walk order; anything else keeps random parents.
    const bool walkOrder = argc == 6 && std::string(argv[5]) == "walk";
    const char* const exts[] = {"txt", "jpg", "doc", "mp3", "pdf", "c", "h", "png", "zip", "html"};
    // The fixed seed gives the same catalog on every run with the same counts.
    std::mt19937 random(42);
    TalSQLiteDatabase db(TalSQLiteDatabase::LeaveThreadingAsIs,
                         TalSQLiteDatabase::DefaultBusyTimeout);
    db.Open(argv[1]);
    // All volumes, folders and files are written in one transaction, committed at the end.
    db.BeginTransaction(0);
    TalCatalogSchema::CreateCatalog(&db, "Bench", 45000, "");
    for (int v = 0; v < Volumes; ++v)
    {
        // The folder and file statements embed the volume's id, so all three statements are
        // prepared anew for each volume.
        TalSQLiteQuery volume(&db);
        TalCatalogStatements::AddTo(volume, TalCatalogStatements::InsertVolume());
        volume.Prepare();
        volume.SetParamAsInteger("Type", 1);
        volume.SetParamAsInteger("Serial", 0);
        volume.SetParamAsString("Name", "Volume " + std::to_string(v + 1));
        volume.SetParamAsDouble("CreationTime", 45000);
        volume.SetParamAsString("Path", "/media/v" + std::to_string(v + 1) + "/");
        volume.ExecSQL();
        const std::int32_t id = db.GetLastInsertedRowIdAsInteger();
        TalCatalogSchema::CreateVolumeTables(&db, id);

        TalSQLiteQuery folder(&db);
        TalCatalogStatements::AddTo(folder, TalCatalogStatements::InsertFolder(id));
        folder.Prepare();
        // paths[k] is folder k's path in this volume, and index 0 is the volume root.
        std::vector<std::string> paths(1, "/media/v" + std::to_string(v + 1) + "/");
        for (int f = 1; f <= FoldersPerVolume; ++f)
        {
            // Folder f hangs below folder f / 10, so the tree is about five levels deep.
            const int parent = f / 10;
            const std::string name = "folder" + std::to_string(f);
            // Example: folder12500 hangs below folder1250, then 125, 12, 1 and the root.
            folder.SetParamAsInteger("ParentId", parent);
            folder.SetParamAsString("Name", name);
            folder.SetParamAsString("Path", paths[parent == 0 ? 0 : parent]);
            folder.SetParamAsDouble("CreationTime", 45000);
            folder.SetParamAsDouble("LastAccessTime", 45000);
            folder.SetParamAsDouble("LastWriteTime", 45000);
            folder.SetParamAsInteger("Attributes", 10000);
            folder.SetParamAsInteger("FoldersCount", 0);
            folder.SetParamAsInteger("FilesCount", 0);
            folder.SetParamAsInteger64("Size", 0);
            folder.ExecSQL();
            folder.Reset();
            // One push per folder keeps the index of this path equal to f.
            paths.push_back(paths[parent == 0 ? 0 : parent] + name + "/");
        }
        TalSQLiteQuery file(&db);
        TalCatalogStatements::AddTo(file, TalCatalogStatements::InsertFile(id));
        file.Prepare();
        for (int f = 0; f < FilesPerVolume; ++f)
        {
            // Every hundredth file is named "report", as in report0 and report100; names are
            // unique within a volume.
            const std::string name = (f % 100 == 0 ? "report" : "file") + std::to_string(f);
            // Walk order gives rising parents, with the files of each folder in a row. Otherwise
            // each file goes to a uniformly drawn folder from 0 (the root) to FoldersPerVolume.
            // Walk order skips this draw, so the extensions, times and sizes that follow differ
            // between the two modes.
            const int parent = walkOrder ? static_cast<int>(static_cast<long long>(f) *
                                                            (FoldersPerVolume + 1) / FilesPerVolume)
                                         : static_cast<int>(random() % (FoldersPerVolume + 1));
            file.SetParamAsInteger("ParentId", parent);
            file.SetParamAsString("Name", name);
            // Each file takes draws in a fixed order: extension, then write time, then size.
            file.SetParamAsString("Ext", exts[random() % 10]);
            file.SetParamAsDouble("CreationTime", 45000);
            file.SetParamAsDouble("LastAccessTime", 45000);
            file.SetParamAsDouble("LastWriteTime", 40000 + random() % 5000);
            file.SetParamAsInteger("Attributes", 10000);
            file.SetParamAsInteger64("Size", static_cast<std::int64_t>(random() % 10000000));
            file.SetParamAsInteger("FileType", 0);
            file.ExecSQL();
            file.Reset();
        }
    }
    db.CommitTransaction();
    return 0;
}
