/*
 * Builds three catalog files through TestCatalog, filling each volume from a list of rows with
 * AddVolume. AddVolume creates each folder on first use, adds the files and, when the volume has
 * checksums, adds one checksum row for each file that has a value. The constructor keeps the
 * volume Ids and a few file Ids from the returned lists, so tests can point at particular copies.
 */
#include "tests/search/DuplicateCatalogs.h"

#include "catalog/TalChecksumTable.h"
#include "tests/support/TestCatalog.h"

#include <vector>

namespace
{
// A 32-character string of one repeated digit; rows with the same digit share a checksum value,
// e.g. Sum('1') on holiday.jpg and renamed.jpg.
std::string Sum(char digit)
{
    return std::string(32, digit);
}

} // namespace

std::vector<std::int32_t>
DuplicateCatalogs::AddVolume(TestCatalog& catalog, const std::string& name, const std::string& path,
                             bool checksums, const std::vector<Row>& rows, std::int32_t& volumeId)
{
    // The volume Id goes back through volumeId because the return value carries the file Ids.
    volumeId = catalog.AddVolume(name, 1, path);
    if (checksums)
        TalChecksumTable::Create(&catalog.Database(), volumeId);
    std::vector<std::int32_t> ids;
    std::vector<std::pair<std::string, std::int32_t>> folders;
    for (const Row& row : rows)
    {
        // Parent 0 puts the file at the top of the volume.
        std::int32_t parent = 0;
        if (!row.folder.empty())
        {
            // Folders are matched by name only, within this volume; the first row naming a folder
            // creates it, and later rows reuse its Id.
            for (const auto& known : folders)
                if (known.first == row.folder)
                    parent = known.second;
            if (parent == 0)
            {
                TestCatalog::Folder folder;
                folder.name = row.folder;
                // Every folder records the volume's path.
                folder.path = path;
                parent = catalog.AddFolder(volumeId, folder);
                folders.emplace_back(row.folder, parent);
            }
        }
        TestCatalog::File file;
        file.parentId = parent;
        file.name = row.name;
        file.ext = row.ext;
        file.size = row.size;
        const std::int32_t id = catalog.AddFile(volumeId, file);
        ids.push_back(id);
        // A row with an empty checksum gets no checksum row, and a volume without a table gets
        // none at all.
        if (checksums && !row.checksum.empty())
        {
            // A new query for each row, naming this volume's own table and the fixed algorithm.
            TalSQLiteQuery insert(&catalog.Database());
            insert.AddSQL("insert into " + TalChecksumTable::Name(volumeId) +
                          " (Id, Algorithm, Value) values (:Id, :Algorithm, :Value)");
            insert.Prepare();
            insert.SetParamAsInteger("Id", id);
            insert.SetParamAsString("Algorithm", TalChecksumTable::Algorithm);
            insert.SetParamAsString("Value", row.checksum);
            insert.ExecSQL();
        }
    }
    return ids;
}

DuplicateCatalogs::DuplicateCatalogs(const TempDir& dir)
    : home(dir.File("home.qnc")), backup(dir.File("backup.qnc")), plain(dir.File("plain.qnc"))
{
    {
        TestCatalog catalog(home, "Home");
        // Rows by index: 0 is holiday.jpg in photos, then notes, big, empty, unique and README at
        // the top; this README has no extension, while Disk B's has an empty one.
        const auto a = AddVolume(catalog, "Disk A", "/media/a/", true,
                                 {{"photos", "holiday", "jpg", 5000, Sum('1')},
                                  {"", "notes", "txt", 100, Sum('2')},
                                  {"", "big", "iso", 1000000, Sum('3')},
                                  {"", "empty", "txt", 0, Sum('0')},
                                  {"", "unique", "doc", 300, Sum('4')},
                                  {"", "README", std::nullopt, 50, Sum('5')}},
                                 homeDiskA);
        holidayOnHomeDiskA = a[0];
        const auto b = AddVolume(catalog, "Disk B", "/media/b/", true,
                                 {{"", "holiday", "jpg", 5000, Sum('1')},
                                  {"", "renamed", "jpg", 5000, Sum('1')},
                                  {"", "NOTES", "TXT", 100, Sum('2')},
                                  {"", "big", "iso", 1000000, Sum('9')},
                                  {"", "empty", "txt", 0, Sum('0')},
                                  {"", "README", "", 50, Sum('6')}},
                                 homeDiskB);
        // Index 3 is big.iso, whose Sum('9') differs from Disk A's Sum('3').
        bigIsoOnHomeDiskB = b[3];
        // Old has no checksums, so only name and size tie its files to others; index 0 is its
        // big.iso.
        bigIsoOnHomeOld = AddVolume(
            catalog, "Old", "/media/old/", false,
            {{"", "big", "iso", 1000000, ""}, {"", "holiday", "jpg", 5000, ""}}, homeOld)[0];
        catalog.Commit();
    }
    {
        TestCatalog catalog(backup, "Backup");
        std::int32_t id = 0;
        // Backup's Disk A keeps notes.txt inside docs, under another path than Home's, and big.iso
        // with Home Disk A's checksum.
        AddVolume(catalog, "Disk A", "/mnt/backup/", true,
                  {{"docs", "notes", "txt", 100, Sum('2')}, {"", "big", "iso", 1000000, Sum('3')}},
                  id);
        catalog.Commit();
    }
    {
        TestCatalog catalog(plain, "Plain");
        std::int32_t id = 0;
        // Three 10-byte .bin files, two of them named a.bin in different folders, all without
        // checksums.
        AddVolume(catalog, "Plain", "/srv/", false,
                  {{"", "a", "bin", 10, ""}, {"x", "a", "bin", 10, ""}, {"", "b", "bin", 10, ""}},
                  id);
        catalog.Commit();
    }
}
