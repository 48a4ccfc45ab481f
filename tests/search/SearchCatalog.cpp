/*
 * Builds search.qnc, a small catalog of two volumes, nested folders and files, written through
 * helpers that each wrap the open database in a TestCatalog. Every time value derives from one
 * constant, so each row's times are known in advance.
 */
#include "tests/search/SearchCatalog.h"

#include "storage/TalSQLiteDatabase.h"
#include "tests/support/TestCatalog.h"

namespace
{
// Fixed time for every volume, folder and file.
constexpr double Stamp = 45000;
} // namespace

std::int32_t SearchCatalog::AddVolume(TalSQLiteDatabase& db, const std::string& name,
                                      const std::string& path)
{
    TestCatalog catalog(db);
    return catalog.AddVolume(name, 1, path, "", Stamp);
}

std::int32_t SearchCatalog::AddFolder(TalSQLiteDatabase& db, std::int32_t volume,
                                      std::int32_t parent, const std::string& path,
                                      const std::string& name)
{
    TestCatalog catalog(db);
    TestCatalog::Folder folder{.parentId = parent, .name = name, .path = path};
    folder.lastWriteTime = Stamp;
    folder.creationTime = folder.lastAccessTime = Stamp;
    return catalog.AddFolder(volume, folder);
}

void SearchCatalog::AddFile(TalSQLiteDatabase& db, std::int32_t volume, std::int32_t parent,
                            const std::string& name, const char* ext, std::int64_t size)
{
    TestCatalog catalog(db);
    TestCatalog::File file{.parentId = parent, .name = name};
    // A null ext leaves the file's extension unset.
    if (ext != nullptr)
        file.ext = ext;
    file.size = size;
    // Last write grows with size: song.mp3 at 5000000 bytes gets Stamp + 5000 and top.txt at 10
    // bytes Stamp + 0.01, so ordering by this time matches ordering by size.
    file.lastWriteTime = Stamp + size / 1000.0;
    file.creationTime = file.lastAccessTime = Stamp;
    catalog.AddFile(volume, file);
}

SearchCatalog::SearchCatalog(const TempDir& dir)
{
    _m_File = dir.File("search.qnc");
    TestCatalog catalog(_m_File, "Search");
    TalSQLiteDatabase& db = catalog.Database();
    const std::int32_t a = AddVolume(db, "Disk A", "/media/a/");
    music = AddFolder(db, a, 0, "/media/a/", "Music");
    rock = AddFolder(db, a, music, "/media/a/Music/", "Rock");
    // Musical begins with Music, and M_sic differs from Music only by an underscore, which SQL
    // LIKE matches against any single character.
    const std::int32_t musical = AddFolder(db, a, 0, "/media/a/", "Musical");
    const std::int32_t msic = AddFolder(db, a, 0, "/media/a/", "M_sic");
    AddFile(db, a, 0, "top", "txt", 10);
    AddFile(db, a, 0, "report", "doc", 2048);
    // The name holds an apostrophe, the quote character of SQL strings.
    AddFile(db, a, 0, "it's", "txt", 5);
    AddFile(db, a, music, "song", "mp3", 5000000);
    // rock.txt lies two folders deep, in Music/Rock.
    AddFile(db, a, rock, "rock", "txt", 1500);
    AddFile(db, a, musical, "other", "txt", 20);
    AddFile(db, a, msic, "odd", "txt", 30);
    // Disk B holds a single file at its top.
    const std::int32_t b = AddVolume(db, "Disk B", "/media/b/");
    AddFile(db, b, 0, "b", "txt", 40);
    catalog.Commit();
}
