/*
 * Checks TalUnArchive against bsdtar on archives that command-line tools build at run time from
 * one small tree: 7z, xar, cab, lzh, four cpio formats, ar, Debian and RPM packages. SetUp writes
 * the tree and pins its times. Each test then runs a maker in the tree's folder, lists the result
 * with the shared reader and compares names, ids, parents, sizes, times and attributes. Listings
 * also go through ReadListing and OpenListing, and damaged, encrypted or foreign files show what
 * Open refuses and what a cut archive still yields.
 */
#include "archives/TalUnArchive.h"

#include "archives/TalLibArchiveWire.h"
#include "storage/TalException.h"
#include "tests/archives/ArchiveTestSupport.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ArchiveTestSupport;

namespace
{

// 2021-05-06 07:08:09 UTC, the time of every file of the tree.
constexpr std::uint32_t TreeTime = 1620284889;

// Debian's 7-Zip is 7zz (package 7zip) or 7z (p7zip-full).
std::string SevenZip()
{
    // command -v exits 0 only when 7zz is found on the PATH, so 7z is taken in every other case.
    return Shell("command -v 7zz > /dev/null") == 0 ? "7zz" : "7z";
}

// Each test gets a fresh temporary folder, the tree inside it and one reader that all its Open
// calls reuse.
class TalUnArchiveTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        UseUtf8Locale();
        // A tree with a folder, a subfolder, an empty folder, a name in
        // UTF-8, a file over several blocks and an empty file.
        _m_Root = _m_Dir.Path() / "tree";
        // create_directories also makes tree and src, so these two calls build the whole folder
        // skeleton.
        std::filesystem::create_directories(_m_Root / "src" / "sub");
        std::filesystem::create_directories(_m_Root / "src" / "empty");
        WriteFile((_m_Root / "src" / "main.c").string(), std::string(1000, 'x'));
        WriteFile((_m_Root / "src" / "caf\xc3\xa9.txt").string(), "utf-8");
        WriteFile((_m_Root / "src" / "sub" / "big.bin").string(), std::string(300000, 'b'));
        WriteFile((_m_Root / "src" / "sub" / "nothing").string(), "");
        // Times are set last, after every write: writing a file changes its folder's time, so
        // touching earlier would leave the folders off TreeTime. The -h option sets a link's own
        // time, not its target's.
        ASSERT_EQ(Shell("find " + Quote(_m_Root.string()) + " -exec touch -h -d @" +
                        std::to_string(TreeTime) + " {} +"),
                  0);
    }

    // Runs a shell command in the tree's folder.
    void InTree(const std::string& command)
    {
        // An ASSERT in a void helper only returns from the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test too. The failed command is printed.
        ASSERT_EQ(Shell("cd " + Quote(_m_Root.string()) + " && " + command), 0) << command;
    }

    // A failed Open is recorded but the walk still runs. Every format listed here is expected to
    // carry no comment.
    std::vector<Listed> List(const std::string& path)
    {
        EXPECT_TRUE(_m_Reader.Open(path.c_str())) << path;
        EXPECT_EQ(_m_Reader.GetComment(), "");
        return Walk(_m_Reader.GetFileList());
    }

    // A Debian package of the tree below usr/share, its data compressed by kind.
    std::string DebianPackage(const std::string& compression)
    {
        // One package folder serves every compression, so it is emptied first. The .deb is written
        // beside it with the compression in its name, e.g. demo-xz.deb.
        const auto package = _m_Dir.Path() / "package";
        std::filesystem::remove_all(package);
        std::filesystem::create_directories(package / "DEBIAN");
        std::filesystem::create_directories(package / "usr" / "share");
        WriteFile((package / "DEBIAN" / "control").string(),
                  "Package: demo\nVersion: 1.0\nArchitecture: all\nMaintainer: t <t@t>\n"
                  "Description: demo\n");
        // cp -a copies src itself with its times, so the entries appear as usr/share/src/...
        EXPECT_EQ(Shell("cp -a " + Quote((_m_Root / "src").string()) + " " +
                        Quote((package / "usr" / "share").string())),
                  0);
        const std::string path = _m_Dir.File("demo-" + compression + ".deb");
        // --root-owner-group gives every entry a root owner. -Z picks the data member's
        // compressor: xz, gzip, zstd or none, as the tests pass it.
        EXPECT_EQ(Shell("dpkg-deb --root-owner-group -Z" + compression + " --build " +
                        Quote(package.string()) + " " + Quote(path) + " > /dev/null"),
                  0);
        return path;
    }

    // An RPM package of the tree below /usr/share/demo, its payload compressed by io.
    std::string RpmPackage(const std::string& payload)
    {
        // Each payload gets its own rpmbuild top folder, so the packages do not overwrite each
        // other.
        const auto top = _m_Dir.Path() / ("rpm-" + payload);
        std::filesystem::create_directories(top / "SPECS");
        WriteFile((top / "SPECS" / "demo.spec").string(),
                  "Name: demo\nVersion: 1.0\nRelease: 1\nSummary: demo\nLicense: MIT\n"
                  "BuildArch: noarch\n%description\ndemo\n%install\n"
                  "mkdir -p %{buildroot}/usr/share/demo\n"
                  "cp -a " +
                      Quote((_m_Root / "src").string()) +
                      " %{buildroot}/usr/share/demo/\n"
                      "%files\n/usr/share/demo\n");
        // HOME points at the top folder so no macros from the user's home take part. _topdir keeps
        // all build output in that folder, and _binary_payload sets the payload's compression.
        EXPECT_EQ(Shell("HOME=" + Quote(top.string()) + " rpmbuild --quiet --define " +
                        Quote("_topdir " + top.string()) + " --define " +
                        Quote("_binary_payload " + payload) + " -bb " +
                        Quote((top / "SPECS" / "demo.spec").string()) + " > /dev/null 2>&1"),
                  0);
        // rpmbuild names its output from the spec's Name, Version, Release and BuildArch.
        const auto built = top / "RPMS" / "noarch" / "demo-1.0-1.noarch.rpm";
        EXPECT_TRUE(std::filesystem::exists(built));
        return built.string();
    }

    // The listing as the import has a helper read it: its bytes give the
    // same entries; bytes cut short give nothing or fewer entries.
    void ExpectSameThroughTheWire(const std::string& path, const std::vector<Listed>& entries)
    {
        std::string bytes;
        // ReadListing turns the archive's listing into bytes. A second reader then rebuilds the
        // entries from those bytes alone with OpenListing.
        ASSERT_TRUE(TalUnArchive::ReadListing(path.c_str(), bytes));
        TalUnArchive elsewhere;
        ASSERT_TRUE(elsewhere.OpenListing(path.c_str(), bytes));
        const std::vector<Listed> again = Walk(elsewhere.GetFileList());
        // Every kept field must match entry by entry and in the same order.
        ASSERT_EQ(again.size(), entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            EXPECT_EQ(again[i].FullName, entries[i].FullName);
            EXPECT_EQ(again[i].Id, entries[i].Id);
            EXPECT_EQ(again[i].ParentId, entries[i].ParentId);
            EXPECT_EQ(again[i].Size, entries[i].Size);
            EXPECT_EQ(again[i].DateTime, entries[i].DateTime);
            EXPECT_EQ(again[i].Attributes, entries[i].Attributes);
        }
        // Decoding all the bytes gives the full count. Each prefix, from 0 bytes to one byte short
        // of the end, must then decode to nothing or to fewer entries, so 1000 bytes mean 1000 cut
        // points tried.
        const std::size_t listed = TalLibArchiveWire::Decode(bytes)->size();
        for (std::size_t cut = 0; cut < bytes.size(); ++cut)
        {
            const auto partial = TalLibArchiveWire::Decode(bytes.substr(0, cut));
            if (partial)
                ASSERT_LT(partial->size(), listed) << cut;
        }
    }

    TempDir _m_Dir;
    std::filesystem::path _m_Root;
    TalUnArchive _m_Reader;
};

} // namespace

TEST_F(TalUnArchiveTest, ListsEveryKindAsBsdtarDoes)
{
    const std::string seven = SevenZip();
    // One archive to list: Make builds it in the tree's folder, and Listing is the shell command
    // whose bsdtar output serves as the reference.
    struct Case
    {
        std::string Path;
        std::string Make;    // run in the tree's folder, writes the archive
        std::string Listing; // bsdtar's listing of what we list
        // False skips the check of main.c's time. It is used for cab and lzh.
        bool HasTimes = true;
    };
    std::vector<Case> cases;
    // Make ends with the quoted archive path and a space, so the members can be appended to it
    // later.
    const auto add = [&](const std::string& name, const std::string& make, bool hasTimes = true)
    {
        const std::string path = _m_Dir.File(name);
        cases.push_back({path, make + Quote(path) + " " /* the members follow */,
                         "bsdtar -tvf " + Quote(path), hasTimes});
    };
    add("x.7z", seven + " a -bd -bso0 ");
    add("data.7z", seven + " a -bd -bso0 -psecret "); // encrypted data, plain headers
    add("x.xar", "bsdtar --format xar -cf ");
    add("x.cab", "gcab -c ", false);
    add("z.cab", "gcab -cz ", false); // MSZIP
    add("x.lzh", "lha aq ", false);
    // 7z and xar get the whole src folder. cab and lzh get only two files, so their folders src
    // and src/sub must come from the paths alone to pass the shape check below.
    for (Case& c : cases)
        c.Make +=
            c.Path.find(".7z") != std::string::npos || c.Path.find(".xar") != std::string::npos
                ? "src"
                : "src/main.c src/sub/big.bin";
    // cpio reads its names from find, which lists src and every folder and file below it.
    for (const char* format : {"newc", "odc", "crc", "bin"})
    {
        const std::string path = _m_Dir.File(std::string(format) + ".cpio");
        cases.push_back(
            {path, "find src | cpio --quiet -o -H " + std::string(format) + " > " + Quote(path),
             "bsdtar -tvf " + Quote(path)});
    }
    const std::string ar = _m_Dir.File("x.a");
    // It runs from inside src, so the members are named main.c and sub/big.bin. U stores the
    // files' real times rather than zeros.
    cases.push_back({ar, "cd src && ar rcU " + Quote(ar) + " main.c sub/big.bin sub/nothing",
                     "bsdtar -tvf " + Quote(ar)});
    for (const char* compression : {"xz", "gzip", "zstd", "none"})
    {
        const std::string deb = DebianPackage(compression);
        // The package is already built, so Make does nothing. bsdtar lists the data.tar member
        // that ar pulls out, whatever its compression suffix.
        cases.push_back({deb, "true",
                         "ar p " + Quote(deb) + " $(ar t " + Quote(deb) +
                             " | grep '^data.tar') | bsdtar -tvf -"});
    }
    for (const char* payload : {"w9.gzdio", "w6.xzdio", "w19.zstdio"})
    {
        // bsdtar reads RPM payloads itself, so it lists the package directly.
        const std::string rpm = RpmPackage(payload);
        cases.push_back({rpm, "true", "bsdtar -tvf " + Quote(rpm)});
    }

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Path);
        ASSERT_NO_FATAL_FAILURE(InTree(c.Make));
        const std::vector<Listed> entries = List(c.Path);
        ASSERT_NO_FATAL_FAILURE(ExpectSameListing(entries, BsdtarListing(c.Listing)));
        ASSERT_NO_FATAL_FAILURE(ExpectSameThroughTheWire(c.Path, entries));

        // The tree's shape: every entry below its folder, folders without size.
        const auto main =
            std::find_if(entries.begin(), entries.end(),
                         [](const Listed& e) { return e.Name == "main" && e.Ext == "c"; });
        ASSERT_NE(main, entries.end());
        // main.c appears in every case: 1000 bytes, file attribute 0x20 and Kind 1.
        EXPECT_EQ(main->Size, 1000u);
        EXPECT_EQ(main->Attributes, 0x20u);
        EXPECT_EQ(main->Kind, 1);
        if (c.HasTimes)
        {
            EXPECT_EQ(main->DateTime, TreeTime);
        }
        for (const Listed& entry : entries)
        {
            // An empty Path marks a top-level entry, which must have parent 0.
            if (entry.Path.empty())
            {
                EXPECT_EQ(entry.ParentId, 0) << entry.FullName;
                continue;
            }
            // Path ends with '/', so dropping that character gives the folder's full name, e.g.
            // src/sub/ gives src/sub. That folder must be listed, be the parent, and have
            // attribute 0x10 and size 0.
            const Listed* folder = Find(entries, entry.Path.substr(0, entry.Path.size() - 1));
            ASSERT_NE(folder, nullptr) << entry.FullName;
            EXPECT_EQ(entry.ParentId, folder->Id) << entry.FullName;
            EXPECT_EQ(folder->Attributes, 0x10u);
            EXPECT_EQ(folder->Size, 0u);
        }
    }
}

TEST_F(TalUnArchiveTest, LeavesOutTheTablesOfStaticLibraries)
{
    // ar t lists the members only; bsdtar also lists the symbol table "/"
    // and the long-name table "//".
    InTree("printf 'int f(void){return 1;}' > f.c && printf 'int g(void){return 2;}' > "
           "a_rather_long_object_name.c && cc -c f.c a_rather_long_object_name.c && ar rcs " +
           Quote(_m_Dir.File("lib.a")) + " f.o a_rather_long_object_name.o");
    const std::vector<Listed> entries = List(_m_Dir.File("lib.a"));
    std::vector<ToolEntry> expected = BsdtarListing("bsdtar -tvf " + Quote(_m_Dir.File("lib.a")));
    // bsdtar gives four entries: the two tables, then the two objects.
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_EQ(expected[0].Name, "/");
    EXPECT_EQ(expected[1].Name, "//");
    // Removing the two tables leaves f.o and the long-named object as the reference.
    expected.erase(expected.begin(), expected.begin() + 2);
    ExpectSameListing(entries, expected);
}

TEST_F(TalUnArchiveTest, EncryptedHeadersGiveNoListAndNoError)
{
    InTree(SevenZip() + " a -bd -bso0 -psecret -mhe=on " + Quote(_m_Dir.File("secret.7z")) +
           " src");
    // With -mhe the headers are encrypted, so Open fails. GetComment then throws for want of a
    // valid archive, and the list head has no entry after it.
    EXPECT_FALSE(_m_Reader.Open(_m_Dir.File("secret.7z").c_str()));
    EXPECT_THROW(_m_Reader.GetComment(), TalException);
    EXPECT_EQ(_m_Reader.GetFileList()->Next, nullptr);
}

TEST_F(TalUnArchiveTest, DamagedArchivesEndTheirListingQuietly)
{
    InTree("find src | cpio --quiet -o -H newc > " + Quote(_m_Dir.File("whole.cpio")));
    InTree(SevenZip() + " a -bd -bso0 " + Quote(_m_Dir.File("whole.7z")) + " src");
    const std::string cpio = ReadFile(_m_Dir.File("whole.cpio"));
    const std::string seven = ReadFile(_m_Dir.File("whole.7z"));
    const std::vector<Listed> whole = List(_m_Dir.File("whole.cpio"));

    // Cut inside the big file's data: the entries before it stay.
    const std::size_t big = cpio.find("src/sub/big.bin");
    ASSERT_NE(big, std::string::npos);
    // The offset is where big.bin's name sits. 5000 bytes past it lies well inside the file's
    // 300000 bytes of data, so every earlier entry is whole.
    const std::vector<Listed> cut = List(_m_Dir.Write("cut.cpio", cpio.substr(0, big + 5000)));
    EXPECT_FALSE(cut.empty());
    EXPECT_LT(cut.size(), whole.size());
    // Each entry left after the cut must also appear in the whole listing.
    for (const Listed& entry : cut)
        EXPECT_NE(Find(whole, entry.FullName), nullptr) << entry.FullName;

    // A header with a wrong checksum in the middle ends the listing there.
    std::string damaged = cpio;
    // Searching from offset 6 skips the first header's magic at offset 0, so this finds the second
    // header. After the change only the first entry is expected.
    const std::size_t second = cpio.find("070701", 6);
    ASSERT_NE(second, std::string::npos);
    damaged[second + 3] = 'X';
    EXPECT_EQ(List(_m_Dir.Write("damaged.cpio", damaged)).size(), 1u);

    // A 7z archive keeps its headers at its end: cut or garbled, nothing is left to list.
    EXPECT_FALSE(
        _m_Reader.Open(_m_Dir.Write("cut.7z", seven.substr(0, seven.size() - 40)).c_str()));
    std::string garbled = seven;
    // XOR with 0x33 changes every one of the last 30 bytes.
    for (std::size_t i = garbled.size() - 30; i < garbled.size(); ++i)
        garbled[i] = static_cast<char>(garbled[i] ^ 0x33);
    EXPECT_FALSE(_m_Reader.Open(_m_Dir.Write("garbled.7z", garbled).c_str()));
    // Plain text, an empty file, a missing path and a folder all fail to open.
    EXPECT_FALSE(_m_Reader.Open(_m_Dir.Write("text.7z", "no archive at all").c_str()));
    EXPECT_FALSE(_m_Reader.Open(_m_Dir.Write("empty.7z", "").c_str()));
    EXPECT_FALSE(_m_Reader.Open(_m_Dir.File("missing.7z").c_str()));
    EXPECT_FALSE(_m_Reader.Open(_m_Dir.Path().c_str()));

    // A package whose data archive is cut keeps the entries before the cut.
    const std::string deb = ReadFile(DebianPackage("none"));
    // Without compression the data member holds big.bin's 300000 bytes, so cutting 200000 bytes
    // from the end falls within the data. The test expects main.c to stay and sub/nothing to be
    // lost.
    const std::vector<Listed> fromCut =
        List(_m_Dir.Write("cut.deb", deb.substr(0, deb.size() - 200000)));
    EXPECT_FALSE(fromCut.empty());
    EXPECT_NE(Find(fromCut, "usr/share/src/main.c"), nullptr);
    EXPECT_EQ(Find(fromCut, "usr/share/src/sub/nothing"), nullptr);
}

TEST_F(TalUnArchiveTest, LeavesTheOtherReadersKindsToThem)
{
    // TAR, ZIP and ISO 9660 have readers of their own, whatever the name says.
    InTree("tar -cf " + Quote(_m_Dir.File("tar.7z")) + " src && tar -cJf " +
           Quote(_m_Dir.File("tarxz.cpio")) + " src && zip -q -r " + Quote(_m_Dir.File("zip.7z")) +
           " src && xorriso -as mkisofs -quiet -o " + Quote(_m_Dir.File("iso.7z")) +
           " src 2>/dev/null");
    // Each file carries an extension this reader handles but holds tar, xz-compressed tar, zip or
    // ISO 9660 data, and Open refuses every one.
    for (const char* name : {"tar.7z", "tarxz.cpio", "zip.7z", "iso.7z"})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(_m_Reader.Open(_m_Dir.File(name).c_str()));
    }
    // A null name throws instead of returning false.
    EXPECT_THROW(_m_Reader.Open(nullptr), TalException);
}

TEST_F(TalUnArchiveTest, KeepsTimesAfterThe32BitRangeAtItsEnd)
{
    // A time before 1970 cannot come through: libarchive gives 0 for a 7z time before then.
    InTree("touch -d '2200-01-01 00:00:00 UTC' src/main.c && " + SevenZip() + " a -bd -bso0 " +
           Quote(_m_Dir.File("far.7z")) + " src");
    const std::vector<Listed> entries = List(_m_Dir.File("far.7z"));
    ASSERT_NE(Find(entries, "src/main.c"), nullptr);
    // A time past the 32-bit range is kept at 0x7FFFFFFF, while the other entries keep TreeTime.
    EXPECT_EQ(Find(entries, "src/main.c")->DateTime, 0x7FFFFFFFu);
    EXPECT_EQ(Find(entries, "src/sub/big.bin")->DateTime, TreeTime);
    // After Close the reader acts as after a failed Open: GetComment throws and the list is empty.
    _m_Reader.Close();
    EXPECT_THROW(_m_Reader.GetComment(), TalException);
    EXPECT_EQ(_m_Reader.GetFileList()->Next, nullptr);
}

TEST(TalUnArchiveHelpers, AttributeCodesAreThoseOfTar)
{
    // With kind 1, 0x20 gives 11000 and 0x10 gives 10000. With kind 3, 0x23 still gives only
    // 10000.
    EXPECT_EQ(TalUnArchive::GetAttributeCode(0x20, 1), 11000);
    EXPECT_EQ(TalUnArchive::GetAttributeCode(0x10, 1), 10000);
    EXPECT_EQ(TalUnArchive::GetAttributeCode(0x23, 3), 10000);
}
