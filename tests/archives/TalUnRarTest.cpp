/*
 * Checks TalUnRar on RAR 4 and RAR 5 fixtures and on copies patched in memory. Small helpers write
 * RAR 5 variable-length integers, zlib CRC-32s and little-endian words. Rar5WithComment and
 * Rar4WithComment use them to splice a comment header behind a real archive's main header, with
 * checksums that still match. The fixture's List opens a path with one shared reader and walks its
 * entries. The tests then check sorting, ids, attribute codes, implied folders, volume sets,
 * comments, encryption, damage and refused inputs.
 */
#include "archives/TalUnRar.h"

#include "storage/TalException.h"
#include "tests/archives/ArchiveTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

using namespace ArchiveTestSupport;

namespace
{

std::string Fixture(const std::string& name)
{
    // QUARNEL_FIXTURES is a build-time macro, and the RAR fixtures sit in its rar folder.
    return std::string(QUARNEL_FIXTURES) + "/rar/" + name;
}

// Seven bits go in each byte, lowest first, with 0x80 set on every byte but the last. E.g. 300
// gives 0xAC 0x02, and 0 still gives one byte, 0x00.
std::string Vint(std::uint64_t value)
{
    std::string bytes;
    do
    {
        unsigned char byte = value & 0x7F;
        value >>= 7;
        if (value != 0)
            byte |= 0x80;
        bytes += static_cast<char>(byte);
    } while (value != 0);
    return bytes;
}

std::uint32_t Crc32(const std::string& bytes)
{
    // zlib's crc32 started from 0 is the plain CRC-32 of the bytes.
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Least significant byte first: 0x12345678 gives 78 56 34 12.
std::string Le32(std::uint32_t value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A real RAR 5 archive with a stored comment put behind its main header, as
// RAR 5 keeps comments: a "CMT" service header followed by the text.
std::string Rar5WithComment(const std::string& comment)
{
    const std::string archive = ReadFile(Fixture("rar5_stored.rar"));
    // 0x17 is where the fixture's file header begins, the same offset the implied-folder test
    // patches. The comment header goes in just before it.
    const std::size_t afterMain = 0x17;
    // The comment's length appears twice among the fields, and the name CMT ends them.
    const std::string fields = Vint(3) + Vint(0x02) + Vint(comment.size()) + Vint(0) +
                               Vint(comment.size()) + Vint(0) + Vint(0) + Vint(0) + Vint(3) + "CMT";
    // The header size goes in front of the fields. The CRC-32 written ahead of it covers the size
    // and the fields but not the comment text.
    const std::string sized = Vint(fields.size()) + fields;
    return archive.substr(0, afterMain) + Le32(Crc32(sized)) + sized + comment +
           archive.substr(afterMain);
}

// A real RAR 4 archive with a stored "CMT" sub-block behind its main header.
std::string Rar4WithComment(const std::string& comment)
{
    const std::string archive = ReadFile(Fixture("rar.rar"));
    // The new block goes 20 bytes in, behind the main header.
    const std::size_t afterMain = 7 + 13;
    std::string block;
    block += '\x7A';
    block += std::string("\x00\x80", 2); // the data size follows the header
    block += std::string("\x23\x00", 2); // 35 bytes of header
    block += Le32(static_cast<std::uint32_t>(comment.size()));
    block += Le32(static_cast<std::uint32_t>(comment.size()));
    block += '\x03';
    block += Le32(Crc32(comment));
    block += Le32(0);
    block += '\x1D';
    block += '\x30'; // stored
    block += std::string("\x03\x00", 2);
    block += Le32(0);
    block += "CMT";
    // The header check is the low 16 bits of the CRC-32 of the 33 block bytes, stored
    // little-endian in front of them. With these 2 bytes the header comes to the 35 bytes declared
    // above.
    const std::uint32_t crc = Crc32(block) & 0xFFFF;
    const std::string header =
        std::string{static_cast<char>(crc & 0xFF), static_cast<char>(crc >> 8)} + block;
    return archive.substr(0, afterMain) + header + comment + archive.substr(afterMain);
}

class TalUnRarTest : public ::testing::Test
{
  protected:
    // Set before each test so the non-ASCII names below compare as UTF-8.
    void SetUp() override { UseUtf8Locale(); }

    // Open is expected to succeed, but the walk runs either way, so a failure still shows what was
    // listed.
    std::vector<Listed> List(const std::string& path)
    {
        EXPECT_TRUE(_m_Reader.Open(path.c_str())) << path;
        return Walk(_m_Reader.GetFileList());
    }

    TempDir _m_Dir;
    TalUnRar _m_Reader;
};

} // namespace

TEST_F(TalUnRarTest, ListsFoldersAndFilesSortedWithIdsInHeaderOrder)
{
    const std::vector<Listed> entries = List(Fixture("rar.rar"));
    ASSERT_EQ(entries.size(), 5u);
    const char* sorted[] = {"test.txt", "testdir", "testdir/test.txt", "testemptydir", "testlink"};
    // Ids follow header order while the list is sorted by full name: testdir has id 4, after its
    // own file with id 3.
    const std::int32_t ids[] = {1, 4, 3, 5, 2};
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(entries[i].FullName, sorted[i]);
        EXPECT_EQ(entries[i].Id, ids[i]);
    }
    const Listed* folder = Find(entries, "testdir");
    const Listed* file = Find(entries, "testdir/test.txt");
    ASSERT_TRUE(folder && file);
    EXPECT_TRUE(folder->Attributes & 0x10);
    EXPECT_EQ(folder->Name, "testdir");
    EXPECT_EQ(folder->Path, "");
    EXPECT_EQ(folder->ParentId, 0);
    EXPECT_EQ(file->Name, "test");
    EXPECT_EQ(file->Ext, "txt");
    EXPECT_EQ(file->Path, "testdir/");
    EXPECT_EQ(file->ParentId, folder->Id);
    EXPECT_EQ(file->Size, 20u);
    EXPECT_EQ(file->Kind, 3); // made on Unix
    EXPECT_EQ(TalUnRar::GetAttributeCode(file->Attributes, file->Kind), 10000);
    // RAR 4 headers hold the local DOS time itself: taken as it is, in any time zone.
    EXPECT_EQ(Find(entries, "test.txt")->DateTime, 0x3EDA76B7u);
    TalArchiveTimeFields fields;
    // Split into fields, the same packed value gives the year 2011.
    EXPECT_TRUE(TalUnRar::SplitDosDateTime(file->DateTime, fields));
    EXPECT_EQ(fields.Year, 2011);
}

TEST_F(TalUnRarTest, GivesWindowsAttributeCodesAndKeepsUnixModesFromMakingFolders)
{
    struct Expected
    {
        const char* Name;
        std::int32_t Code;
    };
    const std::vector<Listed> rar5 = List(Fixture("rar5_fileattr.rar"));
    // Kind 2 takes the Windows bits: 11001 for read-only, 11010 for hidden, 11100 for system, and
    // 10011 for a read-only hidden folder.
    for (const Expected& e : {Expected{"readonly.txt", 11001}, Expected{"hidden.txt", 11010},
                              Expected{"system.txt", 11100}, Expected{"ro_hidden.txt", 11011},
                              Expected{"dir_rohidden", 10011}})
    {
        const Listed* entry = Find(rar5, e.Name);
        ASSERT_NE(entry, nullptr) << e.Name;
        EXPECT_EQ(entry->Kind, 2) << e.Name;
        EXPECT_EQ(TalUnRar::GetAttributeCode(entry->Attributes, entry->Kind), e.Code) << e.Name;
    }
    const std::vector<Listed> rar4 = List(Fixture("rar_windows.rar"));
    const Listed* file = Find(rar4, "testdir/test.txt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Kind, 2);
    EXPECT_EQ(TalUnRar::GetAttributeCode(file->Attributes, file->Kind), 11000);
    EXPECT_TRUE(Find(rar4, "testemptydir")->Attributes & 0x10);

    // Mode 0664 has bit 0x10 set; the header says it is a file.
    const std::vector<Listed> unicode = List(Fixture("rar_unicode.rar"));
    const Listed* shared = Find(unicode, "abcdefghijklmnopqrsテスト.txt");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->Attributes & 0x10, 0u);
    EXPECT_EQ(shared->Ext, "txt");
    EXPECT_EQ(shared->Kind, 3);

    // Kinds 0, 2 and 4 take the bits, so 0x21 gives 11001. Kinds 3 and 5 give 10000 whatever the
    // bits are, e.g. 0x23 with kind 3.
    EXPECT_EQ(TalUnRar::GetAttributeCode(0x23, 3), 10000);
    EXPECT_EQ(TalUnRar::GetAttributeCode(0x03, 2), 10011);
    EXPECT_EQ(TalUnRar::GetAttributeCode(0x21, 0), 11001);
    EXPECT_EQ(TalUnRar::GetAttributeCode(0x21, 4), 11001);
    EXPECT_EQ(TalUnRar::GetAttributeCode(0x21, 5), 10000);
}

TEST_F(TalUnRarTest, ListsUnicodeNamesAndImpliedFolders)
{
    const std::vector<Listed> unicode = List(Fixture("rar_unicode.rar"));
    const Listed* folder = Find(unicode, "表だよ/新しいフォルダ");
    const Listed* file = Find(unicode, "表だよ/新しいフォルダ/新規テキスト ドキュメント.txt");
    ASSERT_TRUE(folder && file);
    EXPECT_EQ(file->Name, "新規テキスト ドキュメント");
    EXPECT_EQ(file->ParentId, folder->Id);

    // The file of a real archive renamed into a folder no header names.
    std::string archive = ReadFile(Fixture("rar5_stored.rar"));
    // Changing the sixth character of helloworld.txt to '/' gives hello/orld.txt, whose folder
    // hello has no header of its own.
    const std::size_t name = archive.find("helloworld.txt");
    ASSERT_NE(name, std::string::npos);
    archive[name + 5] = '/';
    // The file header starts at 0x17 with its CRC-32. The size at 0x17+4 is read as a single byte,
    // which works only while it is under 128, and the CRC covers that byte plus the header bytes
    // it counts.
    const std::size_t header = 0x17;
    const std::size_t sizeAt = header + 4;
    const std::size_t headerSize = static_cast<unsigned char>(archive[sizeAt]);
    const std::string crc = Le32(Crc32(archive.substr(sizeAt, 1 + headerSize)));
    // The new CRC overwrites the old four bytes in place, so nothing after them moves.
    archive.replace(header, 4, crc);
    const std::vector<Listed> entries = List(_m_Dir.Write("implied.rar", archive));
    ASSERT_EQ(entries.size(), 2u);
    const Listed* implied = Find(entries, "hello");
    ASSERT_NE(implied, nullptr);
    // The implied folder takes the id after the file's 1 and is listed as kind 1.
    EXPECT_EQ(implied->Id, 2);
    EXPECT_EQ(implied->Kind, 1);
    EXPECT_EQ(Find(entries, "hello/orld.txt")->ParentId, 2);
}

TEST_F(TalUnRarTest, ListsEachVolumeOfASetWithTheHeadersOfItsOwnEntries)
{
    // RAR 5: the tail of a file begun in the volume before is passed over
    // unlisted, and the next entry keeps its own header (size, flags).
    const std::string bin = "home/antek/temp/build/unrar5/libarchive/bin/";
    // One volume and the files it should list, by full name and size.
    struct Case
    {
        const char* Volume;
        std::vector<std::pair<std::string, std::uint64_t>> Files;
    };
    const Case cases[] = {
        {"rar5_multiarchive.part01.rar", {{bin + "bsdcat_test", 144608}}},
        {"rar5_multiarchive.part02.rar", {}}, // only the middle of bsdcat_test
        {"rar5_multiarchive.part03.rar", {{bin + "bsdtar_test", 365672}}},
        // RAR 4: the tail is listed, with the header it has in this volume.
        {"rar_multivolume.part0004.rar",
         {{"LibarchiveAddingTest.html", 20111},
          {"testdir/LibarchiveAddingTest.html", 20111},
          {"testdir/test.txt", 20},
          {"testlink", 25}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Volume);
        std::vector<std::pair<std::string, std::uint64_t>> files;
        // Folders are skipped by bit 0x10, so only files are compared.
        for (const Listed& entry : List(Fixture(c.Volume)))
        {
            if (entry.Attributes & 0x10)
                continue;
            files.emplace_back(entry.FullName, entry.Size);
            EXPECT_EQ(entry.Kind, 3) << entry.FullName; // made on Unix
        }
        // Order and sizes must match exactly; part02 must give an empty list.
        EXPECT_EQ(files, c.Files);
    }
}

TEST_F(TalUnRarTest, ReadsCommentsStoredOrPackedInTheArchive)
{
    // rar_subblock already holds an archive comment.
    ASSERT_TRUE(_m_Reader.Open(Fixture("rar_subblock.rar").c_str()));
    EXPECT_EQ(_m_Reader.GetComment(), "test rar with archive comment");

    const std::string rar5 =
        _m_Dir.Write("comment5.rar", Rar5WithComment("Made for the catalogue.\n"));
    ASSERT_TRUE(_m_Reader.Open(rar5.c_str()));
    EXPECT_EQ(_m_Reader.GetComment(), "Made for the catalogue.\n");
    // The inserted header is not listed, so the archive still shows its one file.
    EXPECT_EQ(Walk(_m_Reader.GetFileList()).size(), 1u);

    const std::string rar4 = _m_Dir.Write("comment4.rar", Rar4WithComment("Stored RAR 4 comment"));
    ASSERT_TRUE(_m_Reader.Open(rar4.c_str()));
    EXPECT_EQ(_m_Reader.GetComment(), "Stored RAR 4 comment");
    EXPECT_EQ(Walk(_m_Reader.GetFileList()).size(), 5u);

    // A comment that, with its terminating zero, does not fit 64 KiB: not listed at all.
    const std::string big =
        _m_Dir.Write("bigcomment.rar", Rar5WithComment(std::string(65536, 'c')));
    EXPECT_FALSE(_m_Reader.Open(big.c_str()));
    // One byte less fits and comes back whole.
    const std::string fits = _m_Dir.Write("fits.rar", Rar5WithComment(std::string(65535, 'c')));
    ASSERT_TRUE(_m_Reader.Open(fits.c_str()));
    EXPECT_EQ(_m_Reader.GetComment().size(), 65535u);

    // Reopening the same reader on an archive without a comment gives an empty comment, not the
    // previous one.
    ASSERT_TRUE(_m_Reader.Open(Fixture("rar.rar").c_str()));
    EXPECT_EQ(_m_Reader.GetComment(), "");
}

TEST_F(TalUnRarTest, ListsWhatEncryptionAndDamageLeaveReadable)
{
    // With encrypted headers nothing can be listed; with only the data encrypted, both entries
    // still list.
    EXPECT_FALSE(_m_Reader.Open(Fixture("rar_encryption_header.rar").c_str()));
    EXPECT_EQ(List(Fixture("rar_encryption_data.rar")).size(), 2u);
    // The first volume holds the whole header of a file continued in the next.
    const std::vector<Listed> volume = List(Fixture("rar_multivolume.part0001.rar"));
    ASSERT_EQ(volume.size(), 1u);
    // The size is the whole file's, taken from its header in this first volume.
    EXPECT_EQ(volume[0].Size, 241647978u);
    // An archive without its end still lists its one entry. For the next two, only that they open
    // and walk is checked.
    EXPECT_EQ(List(Fixture("rar_noeof.rar")).size(), 1u);
    List(Fixture("rar_invalid1.rar"));
    List(Fixture("rar5_truncated_huff.rar"));
    // Solid archives list every file.
    EXPECT_EQ(List(Fixture("rar5_solid.rar")).size(), 7u);
    // A symbolic link is listed without the folder bit.
    const std::vector<Listed> links = List(Fixture("rar5_symlink.rar"));
    EXPECT_EQ(Find(links, "symlink.txt")->Attributes & 0x10, 0u);
}

TEST_F(TalUnRarTest, RefusesOtherFilesAndReportsBadCalls)
{
    EXPECT_FALSE(_m_Reader.Open(_m_Dir.Write("text.rar", "no archive here").c_str()));
    EXPECT_FALSE(_m_Reader.Open(_m_Dir.File("missing.rar").c_str()));
    EXPECT_FALSE(_m_Reader.Open(_m_Dir.Write("empty.rar", "").c_str()));
    // A pipe named like an archive must not block the listing.
    const std::string pipe = _m_Dir.File("pipe.rar");
    ASSERT_EQ(Shell("mkfifo " + Quote(pipe)), 0);
    // Open returns false on the FIFO instead of waiting for a writer.
    EXPECT_FALSE(_m_Reader.Open(pipe.c_str()));
    // A folder is refused as well.
    EXPECT_FALSE(_m_Reader.Open(_m_Dir.Path().c_str()));
    try
    {
        _m_Reader.Open(nullptr);
        FAIL() << "no exception";
    }
    catch (const TalException& e)
    {
        // The message names the method and the cause.
        EXPECT_STREQ(e.what(), "[TalUnRar::Open] FileName is null");
    }
    // Close on a reader whose last Open failed does nothing.
    _m_Reader.Close();
    _m_Reader.Close(); // nothing open: nothing to do
    try
    {
        _m_Reader.GetComment();
        FAIL() << "no exception";
    }
    catch (const TalException& e)
    {
        EXPECT_STREQ(e.what(), "[TalUnRar::GetComment] No valid archive found");
    }
}
