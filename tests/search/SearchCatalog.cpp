#include "tests/search/SearchCatalog.h"

#include "catalog/TalCatalogSchema.h"
#include "catalog/TalCatalogStatements.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"
#include "tests/support/SQLiteFile.h"

std::int32_t SearchCatalog::AddVolume(TalSQLiteDatabase& db, const std::string& name,
                                      const std::string& path)
{
    TalSQLiteQuery query(&db);
    TalCatalogStatements::AddTo(query, TalCatalogStatements::InsertVolume());
    query.Prepare();
    query.SetParamAsInteger("Type", 1);
    query.SetParamAsInteger("Serial", 0);
    query.SetParamAsString("Name", name);
    query.SetParamAsDouble("CreationTime", 45000);
    query.SetParamAsString("Path", path);
    query.ExecSQL();
    const std::int32_t id = db.GetLastInsertedRowIdAsInteger();
    TalCatalogSchema::CreateVolumeTables(&db, id);
    return id;
}

std::int32_t SearchCatalog::AddFolder(TalSQLiteDatabase& db, std::int32_t volume,
                                      std::int32_t parent, const std::string& path,
                                      const std::string& name)
{
    TalSQLiteQuery query(&db);
    TalCatalogStatements::AddTo(query, TalCatalogStatements::InsertFolder(volume));
    query.Prepare();
    query.SetParamAsInteger("ParentId", parent);
    query.SetParamAsString("Name", name);
    query.SetParamAsString("Path", path);
    query.SetParamAsDouble("CreationTime", 45000);
    query.SetParamAsDouble("LastAccessTime", 45000);
    query.SetParamAsDouble("LastWriteTime", 45000);
    query.SetParamAsInteger("Attributes", 10000);
    query.SetParamAsInteger("FoldersCount", 0);
    query.SetParamAsInteger("FilesCount", 0);
    query.SetParamAsInteger64("Size", 0);
    query.ExecSQL();
    return db.GetLastInsertedRowIdAsInteger();
}

void SearchCatalog::AddFile(TalSQLiteDatabase& db, std::int32_t volume, std::int32_t parent,
                            const std::string& name, const char* ext, std::int64_t size)
{
    TalSQLiteQuery query(&db);
    TalCatalogStatements::AddTo(query, TalCatalogStatements::InsertFile(volume));
    query.Prepare();
    query.SetParamAsInteger("ParentId", parent);
    query.SetParamAsString("Name", name);
    if (ext != nullptr)
        query.SetParamAsString("Ext", ext);
    query.SetParamAsDouble("CreationTime", 45000);
    query.SetParamAsDouble("LastAccessTime", 45000);
    query.SetParamAsDouble("LastWriteTime", 45000 + size / 1000.0);
    query.SetParamAsInteger("Attributes", 10000);
    query.SetParamAsInteger64("Size", size);
    query.SetParamAsInteger("FileType", 0);
    query.ExecSQL();
}

SearchCatalog::SearchCatalog(const TempDir& dir)
{
    _m_File = MakeSQLiteFile(dir, "search.qnc", "");
    TalSQLiteDatabase db(3, 1000);
    db.Open(_m_File.c_str());
    db.BeginTransaction(0);
    TalCatalogSchema::CreateCatalog(&db, "Search", 45000, "");
    const std::int32_t a = AddVolume(db, "Disk A", "/media/a/");
    music = AddFolder(db, a, 0, "/media/a/", "Music");
    rock = AddFolder(db, a, music, "/media/a/Music/", "Rock");
    const std::int32_t musical = AddFolder(db, a, 0, "/media/a/", "Musical");
    const std::int32_t msic = AddFolder(db, a, 0, "/media/a/", "M_sic");
    AddFile(db, a, 0, "top", "txt", 10);
    AddFile(db, a, 0, "report", "doc", 2048);
    AddFile(db, a, 0, "it's", "txt", 5);
    AddFile(db, a, music, "song", "mp3", 5000000);
    AddFile(db, a, rock, "rock", "txt", 1500);
    AddFile(db, a, musical, "other", "txt", 20);
    AddFile(db, a, msic, "odd", "txt", 30);
    const std::int32_t b = AddVolume(db, "Disk B", "/media/b/");
    AddFile(db, b, 0, "b", "txt", 40);
    db.CommitTransaction();
}
