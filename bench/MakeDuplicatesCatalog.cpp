// Writes a catalog for the duplicates benchmark: VOLUMES volumes of FILES files
// each in 2,000 folders, where about a third of every volume's files are
// copies out of a shared pool (same name, size and content), as backups of one
// another are. Every volume but the last gets a checksum table, so the last
// one shows what "by checksum" leaves out. File names are random, as a walk
// meets them.
// usage: bench_make_duplicates_catalog FILE [VOLUMES FILES]
#include "catalog/TalCatalogSchema.h"
#include "catalog/TalCatalogStatements.h"
#include "catalog/TalChecksumTable.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace
{
std::string Hex128(std::uint64_t seed)
{
    std::mt19937_64 mix(seed);
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(mix()),
                  static_cast<unsigned long long>(mix()));
    return text;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4)
    {
        std::fprintf(stderr, "usage: bench_make_duplicates_catalog FILE [VOLUMES FILES]\n");
        return 2;
    }
    sqlite3* create = nullptr;
    sqlite3_open(argv[1], &create);
    sqlite3_close(create);

    const int Volumes = argc == 4 ? std::atoi(argv[2]) : 4;
    const int FilesPerVolume = argc == 4 ? std::atoi(argv[3]) : 250000;
    const int Folders = 2000;
    const int Pool = FilesPerVolume / 2;
    const char* const exts[] = {"txt", "jpg", "doc", "mp3", "pdf", "c", "h", "png", "zip", "html"};
    std::mt19937 random(42);
    TalSQLiteDatabase db(TalSQLiteDatabase::LeaveThreadingAsIs,
                         TalSQLiteDatabase::DefaultBusyTimeout);
    db.Open(argv[1]);
    db.BeginTransaction(0);
    TalCatalogSchema::CreateCatalog(&db, "Bench", 45000, "");
    for (int v = 0; v < Volumes; ++v)
    {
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
        const bool checksums = v + 1 < Volumes;
        if (checksums)
            TalChecksumTable::Create(&db, id);

        TalSQLiteQuery folder(&db);
        TalCatalogStatements::AddTo(folder, TalCatalogStatements::InsertFolder(id));
        folder.Prepare();
        std::vector<std::string> paths(1, "/media/v" + std::to_string(v + 1) + "/");
        for (int f = 1; f <= Folders; ++f)
        {
            const int parent = f / 10;
            const std::string name = "folder" + std::to_string(f);
            folder.SetParamAsInteger("ParentId", parent);
            folder.SetParamAsString("Name", name);
            folder.SetParamAsString("Path", paths[parent]);
            folder.SetParamAsDouble("CreationTime", 45000);
            folder.SetParamAsDouble("LastAccessTime", 45000);
            folder.SetParamAsDouble("LastWriteTime", 45000);
            folder.SetParamAsInteger("Attributes", 10000);
            folder.SetParamAsInteger("FoldersCount", 0);
            folder.SetParamAsInteger("FilesCount", 0);
            folder.SetParamAsInteger64("Size", 0);
            folder.ExecSQL();
            folder.Reset();
            paths.push_back(paths[parent] + name + "/");
        }
        TalSQLiteQuery file(&db);
        TalCatalogStatements::AddTo(file, TalCatalogStatements::InsertFile(id));
        file.Prepare();
        TalSQLiteQuery sum(&db);
        sum.AddSQL("insert into " + TalChecksumTable::Name(id) +
                   " (Id, Algorithm, Value) values (:Id, :Algorithm, :Value)");
        if (checksums)
            sum.Prepare();
        for (int f = 0; f < FilesPerVolume; ++f)
        {
            // A third of the files come from the shared pool: copies kept on several volumes.
            const bool shared = random() % 3 == 0;
            const std::uint64_t key = shared ? random() % Pool : 1000000000ull * (v + 1) + f;
            std::mt19937 keyed(static_cast<std::uint32_t>(key * 2654435761u));
            // A walk meets names in directory order, unrelated to their sorted
            // order: names that sort in insertion order would make every
            // name-ordered read sequential, as no real catalog is.
            const std::string name =
                shared ? "shared" + std::to_string(key) : "file" + Hex128(key).substr(0, 12);
            file.SetParamAsInteger("ParentId", static_cast<int>(random() % (Folders + 1)));
            file.SetParamAsString("Name", name);
            file.SetParamAsString("Ext", exts[keyed() % 10]);
            file.SetParamAsDouble("CreationTime", 45000);
            file.SetParamAsDouble("LastAccessTime", 45000);
            file.SetParamAsDouble("LastWriteTime", 40000 + random() % 5000);
            file.SetParamAsInteger("Attributes", 10000);
            file.SetParamAsInteger64("Size", 1 + static_cast<std::int64_t>(keyed() % 10000000));
            file.SetParamAsInteger("FileType", 0);
            file.ExecSQL();
            file.Reset();
            if (checksums)
            {
                sum.SetParamAsInteger("Id", db.GetLastInsertedRowIdAsInteger());
                sum.SetParamAsString("Algorithm", TalChecksumTable::Algorithm);
                sum.SetParamAsString("Value", Hex128(key));
                sum.ExecSQL();
                sum.Reset();
            }
        }
    }
    db.CommitTransaction();
    return 0;
}
