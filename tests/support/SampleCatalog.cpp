/*
 * Builds the shared sample catalog for tests. A TestCatalog creates the catalog file with its name
 * and comment, then volumes, folders, files and archive entries are inserted in order, and each
 * returned row id is kept in a member so tests can name rows without querying. Later inserts take
 * earlier ids as parents, so a folder is always added before its contents. All rows stay in the
 * transaction the TestCatalog began until Commit at the end.
 */
#include "tests/support/SampleCatalog.h"

#include "browse/TalStoredBlob.h"

// catalog is built from path, which works only because path is declared before catalog in the
// struct and so is initialised first; swapping those members would hand TestCatalog an empty
// string.
SampleCatalog::SampleCatalog(const TempDir& dir, const std::string& file)
    : path(dir.File(file)),
      catalog(std::make_unique<TestCatalog>(path, "Disks", "Catalog comment\r\nsecond line"))
{
    TestCatalog& c = *catalog;
    disk = c.AddVolume("Disk", 1, "/media/disk/", "Volume comment");
    // Type 0 and no path: AddVolume fills in "/media/Another/" and stores a NULL comment.
    another = c.AddVolume("Another", 0);
    // The totals are given directly here and are not derived from the rows inserted below.
    c.SetVolumeTotals(disk, 4, 9, 1234);

    // With no creation or access time given, Music gets 40000 and 40002, one below and one above
    // its last write time 40001. parentId defaults to 0, the top level.
    music = c.AddFolder(disk, {.name = "Music",
                               .path = "/media/disk/",
                               .lastWriteTime = 40001,
                               .size = 600,
                               .folders = 1,
                               .files = 3});
    docs = c.AddFolder(
        disk,
        {.name = "Docs", .path = "/media/disk/", .lastWriteTime = 40002, .size = 500, .files = 4});
    // Rock takes Music's returned id as parent, and its path is Music's path plus "Music/".
    rock = c.AddFolder(
        disk,
        {.parentId = music, .name = "Rock", .path = "/media/disk/Music/", .lastWriteTime = 40003});

    // The four files carry distinct last write times (top 40000, b.ogg 40005, Readme 40007, a.mp3
    // 40010), so ordering by date gives a fixed order. Readme has no ext, so its Ext column is
    // NULL.
    mp3 = c.AddFile(
        disk, {.parentId = music, .name = "a", .ext = "mp3", .size = 300, .lastWriteTime = 40010});
    ogg = c.AddFile(
        disk, {.parentId = music, .name = "b", .ext = "ogg", .size = 100, .lastWriteTime = 40005});
    readme =
        c.AddFile(disk, {.parentId = music, .name = "Readme", .size = 200, .lastWriteTime = 40007});
    top = c.AddFile(disk, {.name = "top", .ext = "txt", .size = 1, .lastWriteTime = 40000});

    // Only backup.zip and notes.txt carry a description blob; disc.iso and plain.zip leave comment
    // empty, which AddFile stores as NULL.
    backupZip = c.AddFile(disk, {.parentId = docs,
                                 .name = "backup",
                                 .ext = "zip",
                                 .size = 400,
                                 .fileType = 6,
                                 .comment = TalStoredBlob::CompressDescription("Zip comment")});
    discIso = c.AddFile(disk, {.parentId = docs, .name = "disc", .ext = "ISO", .size = 100});
    plainZip = c.AddFile(disk, {.parentId = docs, .name = "plain", .ext = "zip"});
    notes = c.AddFile(disk,
                      {.parentId = docs,
                       .name = "notes",
                       .ext = "txt",
                       .fileType = 5,
                       .comment = TalStoredBlob::CompressDescription("first line\r\nsecond line")});

    // Folder entries have type 0 and keep their path; file entries have type 1, for which AddEntry
    // stores a NULL path. Every file entry gets fileTime 40000.
    const auto folder = [](std::int32_t id, std::int32_t parent, const char* path, const char* name)
    {
        return TestCatalog::Entry{
            .id = id, .parentId = parent, .type = 0, .path = path, .name = name};
    };
    const auto entry = [](std::int32_t id, std::int32_t parent, const char* name,
                          std::optional<std::string> ext, std::int64_t size)
    {
        return TestCatalog::Entry{.id = id,
                                  .parentId = parent,
                                  .type = 1,
                                  .name = name,
                                  .ext = std::move(ext),
                                  .fileTime = 40000,
                                  .size = size};
    };
    // Entry ids are the fixed constants from the header, not row ids; a parent of 0 puts the entry
    // at the archive's top, and Src and Lib are added before the entries that name them.
    c.AddEntry(disk, backupZip, folder(Src, 0, "src", "src"));
    c.AddEntry(disk, backupZip, folder(Lib, Src, "src/lib", "lib"));
    c.AddEntry(disk, backupZip, entry(MainC, Src, "main", "c", 70));
    c.AddEntry(disk, backupZip, entry(UtilC, Lib, "util", "c", 50));
    c.AddEntry(disk, backupZip, entry(ZetaH, Lib, "zeta", "h", 10));
    c.AddEntry(disk, backupZip, entry(ReadmeEntry, 0, "README", std::nullopt, 5));
    c.AddEntry(disk, backupZip, folder(B, 0, "b", "b"));
    // disc.iso's only entry reuses id 1, the same as Src, but under a different archive id.
    c.AddEntry(disk, discIso, entry(1, 0, "boot", "img", 2048));
    // Ends the transaction and drops the cached statement, so a fresh connection opened by a test
    // sees every row.
    c.Commit();
}
