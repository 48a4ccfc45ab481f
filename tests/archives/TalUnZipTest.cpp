#include "archives/TalUnZip.h"

#include "storage/TalException.h"
#include "tests/archives/ArchiveTestSupport.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <zlib.h>

using namespace ArchiveTestSupport;

namespace
{

void Put16(std::string& out, std::uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void Put64(std::string& out, std::uint64_t value)
{
    Put32(out, static_cast<std::uint32_t>(value));
    Put32(out, static_cast<std::uint32_t>(value >> 32));
}

// Writes ZIP files byte by byte for the cases no tool makes: ZIP64 records
// without the data they describe, lying fields, odd names.
class ZipBuilder
{
  public:
    struct Record
    {
        std::string Name;
        std::uint64_t Size = 0;
        std::uint32_t Attributes = 0;
        std::uint32_t DosDateTime = 0;
        // "Version made by": Unix (3) in the high byte, as zip on Linux writes it.
        std::uint16_t MadeBy = 0x031E;
    };

    // flags: the general purpose bits; extra: more extra-field blocks.
    void Add(const Record& record, std::uint16_t flags = 0, const std::string& extra = "")
    {
        _m_Records.push_back(record);
        _m_Flags.push_back(flags);
        _m_Extras.push_back(extra);
    }

    // zip64: sizes above 4 GiB in extra fields, the end record saturated and
    // completed by a ZIP64 end record and its locator.
    std::string Build(bool zip64, const std::string& comment = "") const
    {
        std::string bytes = "PK\x03\x04";
        bytes.append(26, '\0'); // a local header is only looked at for its signature
        const std::uint64_t directoryOffset = bytes.size();
        for (std::size_t i = 0; i < _m_Records.size(); ++i)
        {
            const Record& r = _m_Records[i];
            const bool big = r.Size >= 0xFFFFFFFFu;
            std::string extra = _m_Extras[i];
            if (big)
            {
                Put16(extra, 0x0001);
                Put16(extra, 8);
                Put64(extra, r.Size);
            }
            Put32(bytes, 0x02014B50);
            Put16(bytes, r.MadeBy);
            Put16(bytes, 45);
            Put16(bytes, _m_Flags[i]);
            Put16(bytes, 0);
            Put32(bytes, r.DosDateTime);
            Put32(bytes, 0);
            Put32(bytes, big ? 0xFFFFFFFFu : static_cast<std::uint32_t>(r.Size));
            Put32(bytes, big ? 0xFFFFFFFFu : static_cast<std::uint32_t>(r.Size));
            Put16(bytes, static_cast<std::uint32_t>(r.Name.size()));
            Put16(bytes, static_cast<std::uint32_t>(extra.size()));
            Put16(bytes, 0);
            Put16(bytes, 0);
            Put16(bytes, 0);
            Put32(bytes, r.Attributes);
            Put32(bytes, 0);
            bytes += r.Name + extra;
        }
        const std::uint64_t directorySize = bytes.size() - directoryOffset;
        if (zip64)
        {
            const std::uint64_t recordOffset = bytes.size();
            Put32(bytes, 0x06064B50);
            Put64(bytes, 44);
            Put16(bytes, 45);
            Put16(bytes, 45);
            Put32(bytes, 0);
            Put32(bytes, 0);
            Put64(bytes, _m_Records.size());
            Put64(bytes, _m_Records.size());
            Put64(bytes, directorySize);
            Put64(bytes, directoryOffset);
            Put32(bytes, 0x07064B50);
            Put32(bytes, 0);
            Put64(bytes, recordOffset);
            Put32(bytes, 1);
        }
        Put32(bytes, 0x06054B50);
        Put16(bytes, 0);
        Put16(bytes, 0);
        Put16(bytes, zip64 ? 0xFFFF : static_cast<std::uint32_t>(_m_Records.size()));
        Put16(bytes, zip64 ? 0xFFFF : static_cast<std::uint32_t>(_m_Records.size()));
        Put32(bytes, zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(directorySize));
        Put32(bytes, zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(directoryOffset));
        Put16(bytes, static_cast<std::uint32_t>(comment.size()));
        return bytes + comment;
    }

  private:
    std::vector<Record> _m_Records;
    std::vector<std::uint16_t> _m_Flags;
    std::vector<std::string> _m_Extras;
};

class TalUnZipTest : public ::testing::Test
{
  protected:
    // Makes the folder tree below root and zips it with the given zip options.
    std::string Zip(const std::vector<std::string>& files, const std::string& options)
    {
        const auto root = _m_Dir.Path() / "content";
        for (const std::string& file : files)
        {
            const auto path = root / file;
            std::filesystem::create_directories(path.parent_path());
            WriteFile(path.string(), "data of " + file);
        }
        const std::string zip = _m_Dir.File("test.zip");
        EXPECT_EQ(Shell("cd " + Quote(root.string()) + " && zip -q -r " + options + " " +
                        Quote(zip) + " ."),
                  0);
        return zip;
    }

    TempDir _m_Dir;
    TalUnZip _m_Reader;
};

} // namespace

TEST_F(TalUnZipTest, AddsImpliedFoldersAndLinksEveryEntryToItsFolder)
{
    const std::string zip = Zip({"docs/readme.txt", "docs/img/a.png"}, "-D");
    ASSERT_TRUE(_m_Reader.Open(zip.c_str()));
    EXPECT_EQ(_m_Reader.GetComment(), "");
    const std::vector<Listed> entries = Walk(_m_Reader.GetFileList());
    ASSERT_EQ(entries.size(), 4u);
    const Listed* png = Find(entries, "docs/img/a.png");
    const Listed* img = Find(entries, "docs/img");
    const Listed* docs = Find(entries, "docs");
    ASSERT_TRUE(png && img && docs);
    EXPECT_EQ(png->Name, "a");
    EXPECT_EQ(png->Ext, "png");
    EXPECT_EQ(png->Path, "docs/img/");
    EXPECT_EQ(png->ParentId, img->Id);
    EXPECT_EQ(png->Size, std::string("data of docs/img/a.png").size());
    EXPECT_EQ(png->Kind, 1);
    EXPECT_EQ(img->ParentId, docs->Id);
    EXPECT_EQ(img->Attributes, 0x10u);
    EXPECT_EQ(docs->ParentId, 0);
    EXPECT_EQ(docs->Path, "");
}

TEST_F(TalUnZipTest, ListsFolderRecordsAsFoldersAndSplitsFileNames)
{
    const std::string zip = Zip({"docs/readme.txt", "Makefile", "archive.tar.gz", ".profile"}, "");
    ASSERT_TRUE(_m_Reader.Open(zip.c_str()));
    const std::vector<Listed> entries = Walk(_m_Reader.GetFileList());
    const Listed* docs = Find(entries, "docs");
    ASSERT_NE(docs, nullptr);
    EXPECT_TRUE(docs->Attributes & 0x10);
    EXPECT_EQ(docs->Name, "docs");
    EXPECT_EQ(docs->Ext, "");
    struct Expected
    {
        const char* FullName;
        const char* Name;
        const char* Ext;
    };
    for (const Expected& e :
         {Expected{"Makefile", "Makefile", ""}, Expected{"archive.tar.gz", "archive.tar", "gz"},
          Expected{".profile", ".profile", ""}})
    {
        const Listed* entry = Find(entries, e.FullName);
        ASSERT_NE(entry, nullptr) << e.FullName;
        EXPECT_EQ(entry->Name, e.Name);
        EXPECT_EQ(entry->Ext, e.Ext);
        EXPECT_EQ(entry->ParentId, 0);
    }
    // Sorted by full name; Ids in the order of the central directory.
    for (std::size_t i = 1; i < entries.size(); ++i)
        EXPECT_LT(entries[i - 1].FullName, entries[i].FullName);
}

TEST_F(TalUnZipTest, ReturnsTheArchiveCommentAsStored)
{
    const std::string zip = Zip({"a.txt"}, "");
    ASSERT_EQ(Shell("printf '0123456789' | zip -q -z " + Quote(zip)), 0);
    ASSERT_TRUE(_m_Reader.Open(zip.c_str()));
    EXPECT_EQ(_m_Reader.GetComment(), "0123456789");
    _m_Reader.Close();
    EXPECT_THROW(_m_Reader.GetComment(), TalException);
}

TEST_F(TalUnZipTest, AcceptsAnEmptyArchiveAfterALocalHeaderSignature)
{
    std::string bytes = "PK\x03\x04";
    Put32(bytes, 0x06054B50);
    bytes.append(8, '\0');
    Put32(bytes, 0);
    Put32(bytes, 4);
    Put16(bytes, 0);
    const std::string path = _m_Dir.Write("empty.zip", bytes);
    ASSERT_TRUE(_m_Reader.Open(path.c_str()));
    EXPECT_EQ(_m_Reader.GetFileList()->Next, nullptr);
}

// A file with bytes in front of its first local header is read from its end
// record, as unzip reads it: a self-extracting archive (offsets short by the
// program in front), the same adjusted by zip -A, and libarchive's padded
// archives. Without an end record that leads to a central directory it is
// refused as before.
TEST_F(TalUnZipTest, ReadsArchivesWithBytesInFrontAndRefusesTheRest)
{
    const std::string zip = Zip({"a.txt", "d/b.txt"}, "");
    const std::string sfx = _m_Dir.File("sfx.zip");
    ASSERT_EQ(Shell("cat /bin/true " + Quote(zip) + " > " + Quote(sfx)), 0);
    const std::string adjusted = _m_Dir.File("adjusted.zip");
    ASSERT_EQ(Shell("cp " + Quote(sfx) + " " + Quote(adjusted) + " && zip -qA " + Quote(adjusted)),
              0);
    const std::string untrusted = std::string(QUARNEL_FIXTURES) + "/untrusted/";
    struct Case
    {
        std::string Path;
        std::vector<std::string> Names; // as unzip -Z1 lists them
    };
    const std::vector<Case> cases = {
        {sfx, {"a.txt", "d/", "d/b.txt"}},
        {adjusted, {"a.txt", "d/", "d/b.txt"}},
        {untrusted + "compat_zip_4.zip", {"foo", "bar", "baz"}},
        {untrusted + "read_format_zip_padded1.zip", {"file0", "file1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Path);
        std::vector<std::string> unzip;
        std::istringstream lines(Capture("unzip -Z1 " + Quote(c.Path) + " 2>/dev/null"));
        for (std::string line; std::getline(lines, line);)
            unzip.push_back(line);
        std::sort(unzip.begin(), unzip.end());
        std::vector<std::string> expected = c.Names;
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(unzip, expected);
        ASSERT_TRUE(_m_Reader.Open(c.Path.c_str()));
        std::vector<std::string> listed;
        for (const Listed& entry : Walk(_m_Reader.GetFileList()))
            listed.push_back(entry.FullName + (entry.Attributes & 0x10 ? "/" : ""));
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, expected);
    }

    // No end record, or one whose directory is not there.
    std::string stray = ReadFile("/bin/true");
    Put32(stray, 0x06054B50);
    stray.append(4, '\0');
    Put16(stray, 1);
    Put16(stray, 1);
    Put32(stray, 46);
    Put32(stray, 0);
    Put16(stray, 0);
    for (const std::string& path :
         {_m_Dir.Write("text.zip", "just some text, no archive"), _m_Dir.Write("tiny.zip", "PK"),
          _m_Dir.Write("stray.zip", stray), std::string("/bin/true")})
    {
        SCOPED_TRACE(path);
        EXPECT_FALSE(_m_Reader.Open(path.c_str()));
        EXPECT_THROW(_m_Reader.GetComment(), TalException);
    }
}

TEST_F(TalUnZipTest, ReportsBadCallsAndMissingFiles)
{
    try
    {
        _m_Reader.Open(nullptr);
        FAIL() << "no exception";
    }
    catch (const TalException& e)
    {
        EXPECT_STREQ(e.what(), "[TalUnZip::Open] FileName is null");
    }
    try
    {
        _m_Reader.GetComment();
        FAIL() << "no exception";
    }
    catch (const TalException& e)
    {
        EXPECT_STREQ(e.what(), "[TalUnZip::GetComment] No valid archive found");
    }
    EXPECT_THROW(_m_Reader.Open(_m_Dir.File("missing.zip").c_str()), TalException);
}

TEST_F(TalUnZipTest, RefusesAnEndRecordThatDoesNotFitTheFile)
{
    std::string bytes = ReadFile(Zip({"a.txt", "b.txt"}, ""));
    const std::size_t end = bytes.rfind("PK\x05\x06");
    ASSERT_NE(end, std::string::npos);
    // The directory offset now points far beyond the end of the file.
    bytes[end + 19] = '\x7F';
    EXPECT_FALSE(_m_Reader.Open(_m_Dir.Write("lying.zip", bytes).c_str()));
}

TEST_F(TalUnZipTest, SurvivesDamagedDirectoryRecords)
{
    const std::string original = ReadFile(Zip({"a.txt", "b.txt", "c.txt"}, ""));
    const std::size_t third = original.rfind("PK\x01\x02");
    ASSERT_NE(third, std::string::npos);

    // A wrong signature ends the directory: the records before it stay.
    std::string broken = original;
    broken[third + 2] = 'X';
    ASSERT_TRUE(_m_Reader.Open(_m_Dir.Write("broken.zip", broken).c_str()));
    EXPECT_EQ(Walk(_m_Reader.GetFileList()).size(), 2u);

    // A zero byte inside a name ends the name.
    std::string zero = original;
    zero[third + 46] = '\0';
    ASSERT_TRUE(_m_Reader.Open(_m_Dir.Write("zero.zip", zero).c_str()));
    const std::vector<Listed> entries = Walk(_m_Reader.GetFileList());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].FullName, "");

    // A name length running past the end of the file.
    std::string longName = original;
    longName[third + 28] = '\xFF';
    longName[third + 29] = '\xFF';
    ASSERT_TRUE(_m_Reader.Open(_m_Dir.Write("longname.zip", longName).c_str()));
    EXPECT_EQ(Walk(_m_Reader.GetFileList()).size(), 3u);
}

TEST_F(TalUnZipTest, ListsZip64ArchivesWithTheirTrueSizesAndCounts)
{
    // zip's own ZIP64 form saturates the directory offset of the end record.
    const std::string forced = Zip({"a.txt"}, "-fz");
    ASSERT_TRUE(_m_Reader.Open(forced.c_str()));
    const std::vector<Listed> forcedEntries = Walk(_m_Reader.GetFileList());
    ASSERT_EQ(forcedEntries.size(), 1u);
    EXPECT_EQ(forcedEntries[0].Size, 13u);

    ZipBuilder big;
    big.Add({"movie.mkv", 5ull << 30, 0x20, 0});
    big.Add({"small.txt", 12, 0x20, 0});
    ASSERT_TRUE(_m_Reader.Open(_m_Dir.Write("big.zip", big.Build(true)).c_str()));
    const std::vector<Listed> bigEntries = Walk(_m_Reader.GetFileList());
    ASSERT_EQ(bigEntries.size(), 2u);
    EXPECT_EQ(bigEntries[0].Size, 5ull << 30);
    EXPECT_EQ(bigEntries[1].Size, 12u);

    ZipBuilder many;
    const int count = 70000;
    for (int i = 0; i < count; ++i)
        many.Add({"f" + std::to_string(i), static_cast<std::uint64_t>(i), 0, 0});
    ASSERT_TRUE(_m_Reader.Open(_m_Dir.Write("many.zip", many.Build(true)).c_str()));
    EXPECT_EQ(Walk(_m_Reader.GetFileList()).size(), static_cast<std::size_t>(count));
}

TEST_F(TalUnZipTest, TurnsBackslashesIntoFoldersOnlyInNamesWrittenOnWindows)
{
    // DOS (0) and NTFS (10) writers separate folders by backslashes; on Unix
    // (3) a backslash is a character of the name, as zip and unzip keep it.
    ZipBuilder builder;
    builder.Add({"dir\\sub\\file.txt", 3, 0x20, 0, 0x0014});
    builder.Add({"nt\\file.txt", 3, 0x20, 0, 0x0A14});
    builder.Add({"d/back\\slash.txt", 3, 0x20, 0, 0x031E});
    ASSERT_TRUE(_m_Reader.Open(_m_Dir.Write("backslash.zip", builder.Build(false)).c_str()));
    const std::vector<Listed> entries = Walk(_m_Reader.GetFileList());
    const Listed* file = Find(entries, "dir/sub/file.txt");
    const Listed* sub = Find(entries, "dir/sub");
    ASSERT_TRUE(file && sub && Find(entries, "dir") && Find(entries, "nt/file.txt"));
    EXPECT_EQ(file->ParentId, sub->Id);
    const Listed* unixName = Find(entries, "d/back\\slash.txt");
    ASSERT_TRUE(unixName);
    EXPECT_EQ(unixName->Name, "back\\slash");
    EXPECT_EQ(Find(entries, "d/back"), nullptr);

    // zip itself stores the backslash of a Linux file name as it is.
    const std::string zip = Zip({"d/back\\slash.txt"}, "");
    ASSERT_TRUE(_m_Reader.Open(zip.c_str()));
    const std::vector<Listed> zipped = Walk(_m_Reader.GetFileList());
    EXPECT_NE(Find(zipped, "d/back\\slash.txt"), nullptr);
}

namespace
{
// The Info-ZIP Unicode Path field: version 1, the CRC-32 of the stored name
// (zlib's, not ours), the name in UTF-8.
std::string UnicodePath(const std::string& storedName, const std::string& utf8,
                        std::uint32_t crcChange = 0)
{
    std::string field;
    Put16(field, 0x7075);
    Put16(field, static_cast<std::uint32_t>(5 + utf8.size()));
    field += '\x01';
    Put32(field,
          static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(storedName.data()),
                                           static_cast<uInt>(storedName.size()))) +
              crcChange);
    return field + utf8;
}
} // namespace

TEST_F(TalUnZipTest, StoresNamesAndCommentsAsUtf8WhateverTheirWriter)
{
    const std::string cp437Name = "Gr\x94\xE1"
                                  "e.txt"; // "Größe.txt" in code page 437
    const auto root = _m_Dir.Path() / "content";
    std::filesystem::create_directories(root / "Ελληνικά");
    WriteFile((root / "Größe.txt").string(), "1");
    WriteFile((root / "Ελληνικά" / "файл.txt").string(), "2");
    WriteFile((root / cp437Name).string(), "3");
    const std::string utf8Zip = _m_Dir.File("flag.zip");
    const std::string cp437Zip = _m_Dir.File("cp437.zip");
    const std::string zipZip = _m_Dir.File("zip.zip");
    // bsdtar sets the UTF-8 flag, or writes code page 437 without it when
    // asked; Info-ZIP zip in the C locale stores a file's name bytes as they are.
    const std::string cd = "cd " + Quote(root.string()) + " && LC_ALL=C.UTF-8 ";
    ASSERT_EQ(Shell(cd + "bsdtar -a -cf " + Quote(utf8Zip) + " Größe.txt Ελληνικά"), 0);
    ASSERT_EQ(Shell(cd + "bsdtar --options zip:hdrcharset=CP437 -a -cf " + Quote(cp437Zip) +
                    " Größe.txt"),
              0);
    ASSERT_EQ(Shell("cd " + Quote(root.string()) + " && LC_ALL=C zip -q " + Quote(zipZip) + " " +
                    Quote(cp437Name) + " && printf 'Gr\\224\\341e' | LC_ALL=C zip -q -z " +
                    Quote(zipZip)),
              0);
    ASSERT_NE(ReadFile(cp437Zip).find(cp437Name), std::string::npos);

    ZipBuilder built;
    // Fields whose CRC does not match the stored name (renamed after it was
    // written) are not used: the stored name is code page 437.
    built.Add({"Ordner\x84/alt.txt", 1, 0x20, 0}, 0,
              UnicodePath("Ordner\x84/old.txt", "Ordner\xC3\xA4/neu.txt"));
    built.Add({"Ordner\x84/stored.txt", 1, 0x20, 0}, 0,
              UnicodePath("Ordner\x84/stored.txt", "Ordnerä/gespeichert.txt", 1));
    // Matching fields give the name, also after another block.
    built.Add({"____.txt", 2, 0x20, 0}, 0, UnicodePath("____.txt", "日本語.txt"));
    built.Add({"\xC3\xA4-raw\x94.txt", 5, 0x20, 0}, 0,
              UnicodePath("other", "no") + UnicodePath("\xC3\xA4-raw\x94.txt", "ä-raw-ö.txt"));
    built.Add({"linux-ü.txt", 3, 0x20, 0});              // UTF-8 without the flag: as it is
    built.Add({"flagged-\xFF.txt", 4, 0x20, 0}, 0x0800); // flagged: as it is, even when broken
    const std::string builtZip = _m_Dir.Write("built.zip", built.Build(false, "Kommentar \x84"));

    const struct
    {
        std::string zip;
        std::vector<std::string> names;
        std::string comment;
    } cases[] = {
        {utf8Zip, {"Größe.txt", "Ελληνικά", "Ελληνικά/файл.txt"}, ""},
        {cp437Zip, {"Größe.txt"}, ""},
        {zipZip, {"Größe.txt"}, "Größe"},
        {builtZip,
         {"Ordnerä", "Ordnerä/alt.txt", "Ordnerä/stored.txt", "日本語.txt", "linux-ü.txt",
          "flagged-\xFF.txt", "ä-raw-ö.txt"},
         "Kommentar ä"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.zip);
        ASSERT_TRUE(_m_Reader.Open(c.zip.c_str()));
        EXPECT_EQ(_m_Reader.GetComment(), c.comment);
        const std::vector<Listed> entries = Walk(_m_Reader.GetFileList());
        std::vector<std::string> names;
        for (const Listed& entry : entries)
            names.push_back(entry.FullName);
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected = c.names;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
    }
    // Name, extension and folder come from the converted name.
    ASSERT_TRUE(_m_Reader.Open(builtZip.c_str()));
    const std::vector<Listed> entries = Walk(_m_Reader.GetFileList());
    const Listed* file = Find(entries, "Ordnerä/stored.txt");
    const Listed* folder = Find(entries, "Ordnerä");
    ASSERT_TRUE(file && folder);
    EXPECT_EQ(file->Path, "Ordnerä/");
    EXPECT_EQ(file->Name, "stored");
    EXPECT_EQ(file->ParentId, folder->Id);
}

TEST(TalUnZipHelpers, AttributeCodesAndDosTimes)
{
    EXPECT_EQ(TalUnZip::GetAttributeCode(0x21, 1), 11001);
    EXPECT_EQ(TalUnZip::GetAttributeCode(0x21, 0), 10000);
    EXPECT_EQ(TalUnZip::GetAttributeCode(0x03, 1), 10011);
    EXPECT_EQ(TalUnZip::GetAttributeCode(0x04, 1), 10100);
    EXPECT_EQ(TalUnZip::GetAttributeCode(0x10, 1), 10000);

    TalArchiveTimeFields fields;
    ASSERT_TRUE(TalUnZip::SplitDosDateTime((0x3A6Fu << 16) | 0x6B2E, fields));
    EXPECT_EQ(fields.Year, 2009);
    EXPECT_EQ(fields.Month, 3);
    EXPECT_EQ(fields.Day, 15);
    EXPECT_EQ(fields.Hour, 13);
    EXPECT_EQ(fields.Minute, 25);
    EXPECT_EQ(fields.Second, 28);
    EXPECT_EQ(fields.Millisecond, 0);
    // Month 0, 30 February and hour 31 name no time: unknown.
    for (const std::uint32_t bad : {0u, (0x3A5Du << 16), (0x3A5Eu << 16) | 0xF800u})
    {
        EXPECT_FALSE(TalUnZip::SplitDosDateTime(bad, fields)) << std::hex << bad;
        EXPECT_EQ(fields.Year, 0);
    }
}

TEST(TalUnZipRealArchives, NamesAndSizesEqualThoseOfUnzip)
{
    // Jars of installed Debian packages (libcommons-cli-java at least).
    std::vector<std::string> jars;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator("/usr/share/java", error))
        if (item.path().extension() == ".jar" && !item.is_symlink())
            jars.push_back(item.path().string());
    if (jars.empty())
        GTEST_SKIP() << "no jar in /usr/share/java";
    // A few are enough; unzip itself is what takes the time.
    std::sort(jars.begin(), jars.end());
    if (jars.size() > 8)
        jars.resize(8);
    int checked = 0;
    for (const std::string& jar : jars)
    {
        SCOPED_TRACE(jar);
        // unzip -Zl: permissions, version, system, size, type, packed, method, date, time, name.
        std::istringstream listing(Capture("unzip -Zl " + Quote(jar)));
        std::vector<std::pair<std::string, std::uint64_t>> expected;
        std::string line;
        while (std::getline(listing, line))
        {
            std::istringstream fields(line);
            std::string perms, version, system, type, packed, method, date, time;
            std::uint64_t size = 0;
            if (!(fields >> perms >> version >> system >> size >> type >> packed >> method >>
                  date >> time) ||
                perms.size() != 10)
                continue;
            std::string name;
            std::getline(fields >> std::ws, name);
            if (!name.empty() && name.back() == '/')
                name.pop_back();
            expected.emplace_back(name, size);
        }
        TalUnZip reader;
        ASSERT_TRUE(reader.Open(jar.c_str()));
        const std::vector<Listed> entries = Walk(reader.GetFileList());
        std::map<std::string, const Listed*> byName;
        for (const Listed& entry : entries)
            byName.emplace(entry.FullName, &entry);
        for (const auto& [name, size] : expected)
        {
            ASSERT_EQ(byName.count(name), 1u) << name;
            EXPECT_EQ(byName[name]->Size, size) << name;
        }
        // Everything else is an implied folder.
        std::size_t implied = 0;
        for (const Listed& entry : entries)
            implied += entry.Id > static_cast<std::int32_t>(expected.size()) ? 1 : 0;
        EXPECT_EQ(entries.size(), expected.size() + implied);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(TalUnZipTest, TakesUnicodePathFieldsOnlyWhenTheirCrcMatchesTheCentralName)
{
    // libarchive's test archive: the central directory holds code page 437
    // names; the fields of files 2 and 3 carry the CRC of the local headers'
    // other names, the field of file 4 that of its central name.
    const std::string zip =
        std::string(QUARNEL_FIXTURES) + "/libarchive/test_read_format_zip_7075_utf8_paths.zip";
    ASSERT_TRUE(_m_Reader.Open(zip.c_str()));
    std::vector<std::string> names;
    for (const Listed& entry : Walk(_m_Reader.GetFileList()))
        names.push_back(entry.FullName);
    const std::vector<std::string> expected = {"File 1.txt", "File 2 - ö.txt", "File 3 - ä.txt",
                                               "File 4 - å.txt"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(Capture("LC_ALL=C.UTF-8 unzip -Z1 " + Quote(zip) + " 2>/dev/null | sed -n 4p"),
              "File 4 - å.txt\n");
}

TEST_F(TalUnZipTest, KeepsTheDotAtTheEndOfAName)
{
    const std::string zip = Zip({"report.", "sub/v1."}, "");
    ASSERT_TRUE(_m_Reader.Open(zip.c_str()));
    const std::vector<Listed> entries = Walk(_m_Reader.GetFileList());
    for (const char* name : {"report.", "sub/v1."})
    {
        SCOPED_TRACE(name);
        const Listed* entry = Find(entries, name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Ext, "");
        EXPECT_TRUE(entry->HasExt);
    }
}
