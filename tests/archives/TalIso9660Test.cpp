/*
 * Tests TalIso9660 on images made by xorriso and on images written sector by sector with
 * IsoBuilder. The builder puts a primary descriptor at sector 16, a terminator at 17, a path table
 * at 18 and folder data from sector 20 on. Entries rebuilds each record's full path from
 * GetFileList so tests can look records up by name. The tests cover primary and Joliet names, the
 * volume comment, the bootable mark, refused images, path tables with bad parents, and a real
 * folder tree compared with xorriso's own listing.
 */
#include "archives/TalIso9660.h"

#include "storage/TalException.h"
#include "tests/archives/ArchiveTestSupport.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

using namespace ArchiveTestSupport;
using TALISO9660::FileSystemRecord;

namespace
{

// Used both as the sector size of the built images and as the default logical block size written
// into them.
constexpr std::uint32_t Sector = 2048;

// ISO 9660 both-byte-order field: little-endian, then big-endian. 2048 (0x0800) is written as 00
// 08 08 00.
void PutBoth16(std::string& s, std::size_t at, std::uint16_t v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
    s[at + 2] = static_cast<char>(v >> 8);
    s[at + 3] = static_cast<char>(v & 0xFF);
}

// Bytes 0 to 3 are little-endian and bytes 4 to 7 hold the same value big-endian.
void PutBoth32(std::string& s, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
    {
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        s[at + 7 - i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

void PutLe32(std::string& s, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Directory record: 33 fixed bytes plus the name, with one pad byte when the name length is even
// so the record stays even; "DOCS" gives 38. The location goes at offset 2, the size at 10, the
// date at 18 (years since 1900, so 2009-10-12 13:05:09), the flags at 25 and the name length at
// 32. Flag 2 marks a folder.
std::string Record(const std::string& name, std::uint32_t location, std::uint32_t size,
                   std::uint8_t flags)
{
    std::string record(33 + name.size() + (name.size() % 2 == 0 ? 1 : 0), '\0');
    record[0] = static_cast<char>(record.size());
    PutBoth32(record, 2, location);
    PutBoth32(record, 10, size);
    record[18] = 109; // 2009
    record[19] = 10;
    record[20] = 12;
    record[21] = 13;
    record[22] = 5;
    record[23] = 9;
    record[25] = static_cast<char>(flags);
    record[32] = static_cast<char>(name.size());
    record.replace(33, name.size(), name);
    return record;
}

// Writes ISO 9660 images sector by sector for what no tool makes: extents
// that loop, lie or come in several parts.
class IsoBuilder
{
  public:
    // 24 sectors of zeros: the 16 system sectors, the descriptors at 16 and 17, the path table at
    // 18, and room for folder data from sector 20.
    IsoBuilder() : _m_Image(24 * Sector, '\0') {}

    // Folder data of one sector at the given sector (from 20 on), starting
    // with its "." and ".." records.
    void Folder(std::uint32_t sector, std::uint32_t parentSector)
    {
        // Resets the fill so the "." and ".." records (names 0 and 1) start the sector.
        _m_Fill[sector] = 0;
        Put(sector, Record(std::string(1, '\0'), sector, Sector, 2));
        Put(sector, Record(std::string(1, '\1'), parentSector, Sector, 2));
    }
    void Put(std::uint32_t sector, const std::string& record)
    {
        // The fill counts the bytes already written to each sector, so records are appended one
        // after another.
        std::size_t& fill = _m_Fill[sector];
        Grow(sector);
        _m_Image.replace(sector * Sector + fill, record.size(), record);
        fill += record.size();
    }
    // A path table entry (root first, numbered from 1).
    void PathTable(const std::string& name, std::uint32_t location, std::uint16_t parent)
    {
        // Path table entry: 8 bytes plus the name, padded to even; "DOCS" gives 12. The name
        // length goes at offset 0, the location little-endian at 2 and the parent's number at 6.
        std::string entry(8 + name.size() + name.size() % 2, '\0');
        entry[0] = static_cast<char>(name.size());
        PutLe32(entry, 2, location);
        entry[6] = static_cast<char>(parent & 0xFF);
        entry[7] = static_cast<char>(parent >> 8);
        entry.replace(8, name.size(), name);
        _m_PathTable += entry;
    }
    std::string Build(std::uint16_t blockSize = Sector)
    {
        // Primary descriptor: type 1, "CD001", version 1, and volume identifier "CRAFTED" padded
        // to 32. The four identifiers from offset 190 are blank, so the comment shows no
        // publisher.
        std::string pvd(Sector, '\0');
        pvd[0] = 1;
        pvd.replace(1, 5, "CD001");
        pvd[6] = 1;
        pvd.replace(8, 32, std::string(32, ' '));
        pvd.replace(40, 32, "CRAFTED" + std::string(25, ' '));
        for (std::size_t at : {190u, 318u, 446u, 574u})
            pvd.replace(at, 128, std::string(128, ' '));
        // The volume size is taken from the image at Build time, so sectors added by Put are
        // counted.
        PutBoth32(pvd, 80, static_cast<std::uint32_t>(_m_Image.size() / Sector));
        // The parameter lets a test write a block size of 0.
        PutBoth16(pvd, 128, blockSize);
        PutBoth32(pvd, 132, static_cast<std::uint32_t>(_m_PathTable.size()));
        // The little-endian path table starts at sector 18, and the root record at offset 156
        // points at sector 20.
        PutLe32(pvd, 140, 18);
        pvd.replace(156, 34, Record(std::string(1, '\0'), 20, Sector, 2));
        // The 16 date digits and a zero time-zone byte give "Created on: 2009-10-12 13:05:09" in
        // the reader's comment.
        pvd.replace(813, 17, std::string("2009101213050900") + '\0');
        std::string terminator(Sector, '\0');
        terminator[0] = '\xFF';
        terminator.replace(1, 5, "CD001");
        _m_Image.replace(16 * Sector, Sector, pvd);
        _m_Image.replace(17 * Sector, Sector, terminator);
        _m_Image.replace(18 * Sector, _m_PathTable.size(), _m_PathTable);
        return _m_Image;
    }

  private:
    void Grow(std::uint32_t sector)
    {
        // Extends the image with zeros so a sector past the current end can be written.
        if (_m_Image.size() < (sector + 1) * Sector)
            _m_Image.resize((sector + 1) * Sector, '\0');
    }

    std::string _m_Image;
    std::string _m_PathTable;
    std::map<std::uint32_t, std::size_t> _m_Fill;
};

struct IsoEntry
{
    std::string FullPath; // folders: path + name; files: folder path + name + "." + ext
    const FileSystemRecord* Record = nullptr;
};

// Every entry but the root under its full path inside the image.
std::map<std::string, IsoEntry> Entries(TalIso9660& reader)
{
    std::map<std::string, IsoEntry> result;
    std::int32_t count = 0;
    // A reader with nothing open gives null, and then the map is empty.
    FileSystemRecord* const* records = reader.GetFileList(count);
    if (records == nullptr)
        return result;
    std::map<std::int32_t, std::string> folderPaths;
    // First pass: each folder's Id mapped to its path with a trailing '/', so files can be placed
    // whatever order the records come in.
    for (std::int32_t i = 0; i < count; ++i)
        if (records[i]->IsDirectory())
            folderPaths[records[i]->Id] = records[i]->GetPath() + records[i]->GetName() + "/";
    // Entry 0 is the root and is skipped. Every other record's Id must equal its index.
    for (std::int32_t i = 1; i < count; ++i)
    {
        const FileSystemRecord* record = records[i];
        EXPECT_EQ(record->Id, i);
        std::string path;
        if (record->IsDirectory())
            path = record->GetPath() + record->GetName();
        else
        {
            // A file's path is its parent's path, its name, and "." plus the extension only when
            // there is one. A later record with the same path replaces an earlier one.
            path = (record->ParentId == 0 ? std::string() : folderPaths[record->ParentId]) +
                   record->GetName() + (record->GetExt().empty() ? "" : "." + record->GetExt());
        }
        // Folders are keyed without a trailing '/', files with their extension.
        result[path] = IsoEntry{path, record};
    }
    return result;
}

class TalIso9660Test : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Content: readme.txt and NOEXT at the top, and "Sub Dir" holding a long file name with
        // spaces and deeper/x.c.
        UseUtf8Locale();
        const auto root = _m_Dir.Path() / "content";
        std::filesystem::create_directories(root / "Sub Dir" / "deeper");
        WriteFile((root / "readme.txt").string(), "read me");
        WriteFile((root / "NOEXT").string(), "no extension");
        WriteFile((root / "Sub Dir" / "A long file name with spaces.text").string(), "long");
        WriteFile((root / "Sub Dir" / "deeper" / "x.c").string(), "int x;");
    }

    std::string Xorriso(const std::string& options)
    {
        const std::string image = _m_Dir.File("image.iso");
        // Removes any earlier image so a failed run cannot leave a stale one to be read.
        std::filesystem::remove(image);
        EXPECT_EQ(Shell("xorriso -as mkisofs -quiet " + options + " -o " + Quote(image) + " " +
                        Quote((_m_Dir.Path() / "content").string()) + " 2>/dev/null"),
                  0);
        return image;
    }

    TempDir _m_Dir;
    TalIso9660 _m_Reader;
};

} // namespace

TEST_F(TalIso9660Test, ListsPrimaryNamesWithoutVersionOrFinalDot)
{
    // No Rock Ridge and no Joliet, so only primary names are there. The test expects them
    // uppercased, "Sub Dir" to become "SUB_DIR", and the ";1" version and final dot removed. An
    // empty publisher must produce no Publisher line.
    const std::string image = Xorriso("--norock -V CATALOGUE -publisher ''");
    ASSERT_TRUE(_m_Reader.Open(image.c_str()));
    EXPECT_FALSE(_m_Reader.HasJoliet());
    const std::map<std::string, IsoEntry> entries = Entries(_m_Reader);
    ASSERT_EQ(entries.count("README.TXT"), 1u);
    const FileSystemRecord* readme = entries.at("README.TXT").Record;
    EXPECT_EQ(readme->GetName(), "README");
    EXPECT_EQ(readme->GetExt(), "TXT");
    EXPECT_EQ(readme->GetSize(), 7u);
    EXPECT_EQ(readme->ParentId, 0);
    EXPECT_EQ(readme->Attributes, 10000);
    EXPECT_GE(readme->Year, 2000);
    ASSERT_EQ(entries.count("NOEXT"), 1u);
    EXPECT_EQ(entries.at("NOEXT").Record->GetExt(), "");
    ASSERT_EQ(entries.count("SUB_DIR/DEEPER"), 1u);
    EXPECT_EQ(entries.at("SUB_DIR/DEEPER").Record->GetPath(), "SUB_DIR/");

    const std::string comment = _m_Reader.GetComment();
    EXPECT_NE(comment.find("Volume Identifier: CATALOGUE\n"), std::string::npos) << comment;
    EXPECT_EQ(comment.find("Publisher Identifier: "), std::string::npos) << comment;
    EXPECT_NE(comment.find("Created on: 20"), std::string::npos) << comment;
    // A non-bootable image's comment ends with a newline. A bootable one ends with the mark
    // instead.
    EXPECT_EQ(comment.back(), '\n');
}

TEST_F(TalIso9660Test, PrefersTheJolietNamesAndIdentifiers)
{
    // With both Joliet and Rock Ridge present, the reader takes the Joliet names: mixed case,
    // spaces and the long name.
    const std::string image = Xorriso("-J -R -V 'My Disc'");
    ASSERT_TRUE(_m_Reader.Open(image.c_str()));
    EXPECT_TRUE(_m_Reader.HasJoliet());
    const std::map<std::string, IsoEntry> entries = Entries(_m_Reader);
    ASSERT_EQ(entries.count("Sub Dir/A long file name with spaces.text"), 1u);
    const FileSystemRecord* file = entries.at("Sub Dir/A long file name with spaces.text").Record;
    EXPECT_EQ(file->GetName(), "A long file name with spaces");
    EXPECT_EQ(file->GetExt(), "text");
    EXPECT_EQ(entries.count("readme.txt"), 1u);
    EXPECT_EQ(entries.count("Sub Dir/deeper/x.c"), 1u);
    EXPECT_NE(_m_Reader.GetComment().find("Volume Identifier: My Disc\n"), std::string::npos)
        << _m_Reader.GetComment();
}

TEST_F(TalIso9660Test, GivesTheRootAsEntryZeroAndPathTableFoldersOnce)
{
    const std::string image = Xorriso("-J");
    ASSERT_TRUE(_m_Reader.Open(image.c_str()));
    std::int32_t count = -1;
    FileSystemRecord* const* records = _m_Reader.GetFileList(count);
    ASSERT_NE(records, nullptr);
    // The 7 records are the root, "Sub Dir", "deeper" and the four files.
    ASSERT_EQ(count, 7); // root, two folders, four files
    EXPECT_TRUE(records[0]->IsDirectory());
    EXPECT_EQ(records[0]->GetName(), "/");
    // The path table lists the folders first; the directory records reuse them.
    EXPECT_TRUE(records[1]->IsDirectory());
    EXPECT_TRUE(records[2]->IsDirectory());
    int folders = 0;
    for (std::int32_t i = 0; i < count; ++i)
        folders += records[i]->IsDirectory() ? 1 : 0;
    EXPECT_EQ(folders, 3);
    EXPECT_EQ(records[1]->GetName(), "Sub Dir");
    EXPECT_EQ(records[1]->ParentId, 0);
    EXPECT_EQ(records[2]->ParentId, 1);
    EXPECT_TRUE(records[2]->Filled);

    // After Close, GetFileList returns null and leaves count as it was given.
    _m_Reader.Close();
    count = -1;
    EXPECT_EQ(_m_Reader.GetFileList(count), nullptr);
    EXPECT_EQ(count, -1);
}

TEST_F(TalIso9660Test, MarksBootableImages)
{
    WriteFile((_m_Dir.Path() / "content" / "boot.img").string(), std::string(2048, 'b'));
    const std::string image = Xorriso("-J -b boot.img -no-emul-boot -boot-load-size 4");
    ASSERT_TRUE(_m_Reader.Open(image.c_str()));
    EXPECT_TRUE(_m_Reader.IsBootable());
    const std::string comment = _m_Reader.GetComment();
    const std::string mark = "Image is bootable.";
    ASSERT_GE(comment.size(), mark.size());
    EXPECT_EQ(comment.substr(comment.size() - mark.size()), mark);
}

TEST_F(TalIso9660Test, RefusesFilesTooShortOrWithoutPrimaryDescriptor)
{
    // 34815 bytes is one byte less than 17 sectors (17 × 2048 = 34816). 34816 zero bytes is long
    // enough but holds no descriptor.
    EXPECT_FALSE(_m_Reader.Open(_m_Dir.Write("short.iso", std::string(34815, '\0')).c_str()));
    EXPECT_FALSE(_m_Reader.Open(_m_Dir.Write("scanned.iso", std::string(34816, '\0')).c_str()));
    std::string noPrimary(40 * Sector, '\0');
    // A terminator at sector 16 with no primary descriptor before it.
    noPrimary.replace(16 * Sector, 6,
                      "\xFF"
                      "CD001");
    EXPECT_FALSE(_m_Reader.Open(_m_Dir.Write("noprimary.iso", noPrimary).c_str()));
    EXPECT_FALSE(_m_Reader.Open(_m_Dir.File("missing.iso").c_str()));
    // A missing file gives false, but a null path throws.
    EXPECT_THROW(_m_Reader.Open(nullptr), TalException);
}

TEST_F(TalIso9660Test, ReadsCraftedImages)
{
    IsoBuilder builder;
    // The root's path table entry has the name 0 and parent 1, itself. DOCS is child of entry 1.
    builder.PathTable(std::string(1, '\0'), 20, 1);
    builder.PathTable("DOCS", 21, 1);
    builder.Folder(20, 20);
    builder.Folder(21, 20);
    builder.Put(20, Record("DOCS", 21, Sector, 2));
    // A file of 5 GiB in two extents, and a hidden file.
    builder.Put(20, Record("BIG.BIN;1", 30, 0xFFFFF800u, 0x80));
    builder.Put(20, Record("BIG.BIN;1", 30 + 0x1FFFFF, 0x40000800u, 0));
    builder.Put(21, Record(".hidden", 22, 5, 0));
    // Folders pointing back at an ancestor are listed but not read again.
    builder.Put(21, Record("LOOP", 20, Sector, 2));
    builder.Put(20, Record("SELF", 20, Sector, 2));
    const std::string path = _m_Dir.Write("crafted.iso", builder.Build());
    ASSERT_TRUE(_m_Reader.Open(path.c_str()));
    const std::map<std::string, IsoEntry> entries = Entries(_m_Reader);
    ASSERT_EQ(entries.count("BIG.BIN"), 1u);
    EXPECT_EQ(entries.at("BIG.BIN").Record->GetSize(), 5ull << 30);
    // Id 1 because the path table's folders take the first Ids after the root.
    EXPECT_EQ(entries.at("DOCS").Record->Id, 1);
    ASSERT_EQ(entries.count("DOCS/.hidden"), 1u);
    EXPECT_EQ(entries.at("DOCS/.hidden").Record->GetName(), ".hidden");
    EXPECT_EQ(entries.at("DOCS/.hidden").Record->GetExt(), "");
    EXPECT_EQ(entries.count("DOCS/LOOP"), 1u);
    EXPECT_EQ(entries.count("SELF"), 1u);
    EXPECT_EQ(entries.size(), 5u);
    EXPECT_EQ(_m_Reader.GetComment(),
              "Volume Identifier: CRAFTED\nCreated on: 2009-10-12 13:05:09\n");
}

TEST_F(TalIso9660Test, RefusesCraftedImagesThatLie)
{
    {
        IsoBuilder builder;
        builder.PathTable(std::string(1, '\0'), 20, 1);
        builder.Folder(20, 20);
        // A folder claiming about 4 GiB of data starting at sector 21 runs past the image's end,
        // so Open fails.
        builder.Put(20, Record("HUGE", 21, 0xFFFFF800u, 2)); // folder data beyond the end
        EXPECT_FALSE(_m_Reader.Open(_m_Dir.Write("huge.iso", builder.Build()).c_str()));
    }
    {
        IsoBuilder builder;
        builder.PathTable(std::string(1, '\0'), 20, 1);
        builder.Folder(20, 20);
        // A logical block size of 0 is refused.
        EXPECT_FALSE(_m_Reader.Open(_m_Dir.Write("blocksize.iso", builder.Build(0)).c_str()));
    }
    {
        IsoBuilder builder; // no path table entry at all
        builder.Folder(20, 20);
        EXPECT_FALSE(_m_Reader.Open(_m_Dir.Write("nopathtable.iso", builder.Build()).c_str()));
    }
    {
        // Records too short for their names, and names running past their record.
        IsoBuilder builder;
        builder.PathTable(std::string(1, '\0'), 20, 1);
        builder.Folder(20, 20);
        // GOOD.TXT;1 is a well-formed record. The second one claims a 200-byte name inside a
        // 42-byte record, so it is dropped, while the image still opens with only GOOD.TXT.
        std::string shortRecord = Record("GOOD.TXT;1", 22, 1, 0);
        builder.Put(20, shortRecord);
        std::string lying = Record("LIE.TXT;1", 22, 1, 0);
        lying[32] = static_cast<char>(200);
        builder.Put(20, lying);
        ASSERT_TRUE(_m_Reader.Open(_m_Dir.Write("names.iso", builder.Build()).c_str()));
        const std::map<std::string, IsoEntry> entries = Entries(_m_Reader);
        EXPECT_EQ(entries.count("GOOD.TXT"), 1u);
        EXPECT_EQ(entries.size(), 1u);
    }
}

// A damaged path table (libarchive's image holds only zeros there; crafted
// ones name no parent, or one after the folder) gives no folder without a
// parent and no nameless one: the table is read up to the damage.
TEST_F(TalIso9660Test, DamagedPathTablesGiveNoEntryWithoutAParent)
{
    // SUB's parent is varied: 0 (none), 2 (itself) or 3 (the later entry LATER, which names SUB as
    // its own parent).
    const auto crafted = [&](const std::string& name, std::uint16_t secondParent)
    {
        IsoBuilder builder;
        builder.PathTable(std::string(1, '\0'), 20, 1);
        builder.PathTable("SUB", 21, secondParent);
        builder.PathTable("LATER", 22, 2);
        builder.Folder(20, 20);
        builder.Folder(21, 20);
        builder.Folder(22, 21);
        return _m_Dir.Write(name, builder.Build());
    };
    for (const std::string& image :
         {std::string(QUARNEL_FIXTURES) + "/untrusted/read_format_iso_rockridge_zf_overflow.iso",
          crafted("no-parent.iso", 0), crafted("own-parent.iso", 2),
          crafted("later-parent.iso", 3)})
    {
        SCOPED_TRACE(image);
        // libarchive's image has nothing left to list; the crafted ones keep their root.
        if (!_m_Reader.Open(image.c_str()))
        {
            EXPECT_NE(image.find("untrusted"), std::string::npos);
            continue;
        }
        std::int32_t count = 0;
        FileSystemRecord* const* records = _m_Reader.GetFileList(count);
        for (std::int32_t i = 1; i < count; ++i)
        {
            EXPECT_GE(records[i]->ParentId, 0) << i;
            EXPECT_LT(records[i]->ParentId, count) << i;
            // The index guard keeps the lookup inside the array even when the range checks just
            // above have already failed.
            EXPECT_TRUE(records[0 <= records[i]->ParentId && records[i]->ParentId < count
                                    ? records[i]->ParentId
                                    : 0]
                            ->IsDirectory());
            EXPECT_FALSE(records[i]->GetName().empty()) << i;
        }
    }
}

TEST(TalIso9660RealImages, NamesAndSizesEqualThoseOfXorriso)
{
    // An image of a real folder tree, read against xorriso's listing of its Joliet tree.
    TempDir dir;
    std::string source;
    // Uses the first of two system folders that exists, and skips the test when neither does.
    for (const char* candidate : {"/usr/include/linux", "/usr/share/doc"})
        if (std::filesystem::is_directory(candidate))
        {
            source = candidate;
            break;
        }
    if (source.empty())
        GTEST_SKIP() << "no folder to put in an image";
    const std::string image = dir.File("real.iso");
    ASSERT_EQ(Shell("xorriso -as mkisofs -quiet -J -joliet-long -R -o " + Quote(image) + " " +
                    Quote(source) + " 2>/dev/null"),
              0);
    // Lists the image's Joliet tree in ls -l style, each name quoted after " '/".
    std::istringstream listing(Capture("xorriso -rockridge off -joliet on -indev " + Quote(image) +
                                       " -find / -exec lsdl 2>/dev/null"));
    std::map<std::string, std::uint64_t> expected;
    std::string line;
    while (std::getline(listing, line))
    {
        std::istringstream fields(line);
        std::string mode, links, owner, group;
        std::uint64_t size = 0;
        if (!(fields >> mode >> links >> owner >> group >> size))
            continue;
        const std::size_t open = line.find(" '/");
        if (open == std::string::npos || line.back() != '\'')
            continue;
        // The text between " '/" and the final quote: a line ending " '/a/b'" gives "a/b".
        std::string name = line.substr(open + 3, line.size() - open - 4);
        if (name.empty() || name.find('\'') != std::string::npos)
            continue; // the root, and names xorriso has to escape
        // Folders are expected with size 0, as the reader gives them.
        expected[name] = mode[0] == 'd' ? 0 : size;
    }
    ASSERT_GT(expected.size(), 10u);
    TalIso9660 reader;
    ASSERT_TRUE(reader.Open(image.c_str()));
    const std::map<std::string, IsoEntry> entries = Entries(reader);
    for (const auto& [name, size] : expected)
    {
        ASSERT_EQ(entries.count(name), 1u) << name;
        EXPECT_EQ(entries.at(name).Record->GetSize(), size) << name;
    }
    // Equal counts mean the reader lists nothing xorriso does not, apart from the skipped names.
    EXPECT_EQ(entries.size(), expected.size());
}
