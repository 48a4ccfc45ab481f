/*
 * Checks TalFileVersionInfo against version resources in small DLLs that PeImageWriter builds from
 * VersionBlockWriter blocks, once as PE32 and once as PE32+ through the fixture's bool parameter.
 * Open picks the string table named by the first translation and fills an information text in a
 * fixed name order, skipping empty values; the getters and GetValue read that same table, and
 * Close or a refused Open leaves every text empty. The writer is compared byte for byte with
 * windres, and the reader with exiftool on real libraries that are present.
 */
#include "describers/TalFileVersionInfo.h"

#include "describers/TalPeImage.h"
#include "storage/TalException.h"
#include "tests/describers/PeImageWriter.h"
#include "tests/describers/ToolOutput.h"
#include "tests/describers/VersionBlockWriter.h"
#include "tests/support/ResourceDll.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

using TALFILEVERSIONINFO::TalFileVersionInfo;

namespace
{
using Version = VersionBlockWriter::Version;

// Builds a version from string tables and a flat list of translation values read in pairs;
// fileVersion and productVersion get parts 0, 1 and 3 set, and part 2 is left as Version sets it.
Version Strings(std::vector<VersionBlockWriter::StringTable> tables,
                std::vector<std::uint16_t> translations)
{
    Version version;
    version.fileVersion[0] = version.productVersion[0] = 1;
    version.fileVersion[1] = version.productVersion[1] = 2;
    version.fileVersion[3] = version.productVersion[3] = 7;
    version.tables = std::move(tables);
    version.translations = std::move(translations);
    return version;
}

// The resources of the tests below, each one named; the comparison with
// windres goes over all of them.
Version TwoStrings()
{
    // Its table key ends in 04E4, the hex of the code page 1252 in the translation list (4 × 256 +
    // 14 × 16 + 4), so the key and the translation agree.
    return Strings({{"040904E4", {{"FileVersion", u"1.2.0.7"}, {"CompanyName", u"Example Ltd"}}}},
                   {0x409, 1252});
}

Version AllTwelveNamesOutOfOrder()
{
    // The twelve names come shuffled and LegalTrademarks is empty, so the expected text shows both
    // the reordering and the dropping of an empty value.
    return Strings({{"040904B0",
                     {{"Comments", u"c"},
                      {"SpecialBuild", u"sb"},
                      {"PrivateBuild", u"pb"},
                      {"ProductVersion", u"pv"},
                      {"ProductName", u"pn"},
                      {"OriginalFilename", u"of"},
                      {"LegalTrademarks", u""},
                      {"LegalCopyright", u"lc"},
                      {"InternalName", u"in"},
                      {"FileVersion", u"fv"},
                      {"FileDescription", u"fd"},
                      {"CompanyName", u"cn"}}}},
                   {0x409, 1200});
}

// The translation list names 0x407 first while the tables list 0409 first; ProductName exists only
// in the 0409 table.
Version TwoTranslations()
{
    return Strings(
        {{"040904B0", {{"CompanyName", u"English"}, {"ProductName", u"Only in English"}}},
         {"040704B0", {{"CompanyName", u"Deutsch"}}}},
        {0x407, 1200, 0x409, 1200});
}

// Mixes characters of two-, three- and four-byte UTF-8 forms; the last needs a surrogate pair in
// UTF-16, and 0xD800 is then appended with no partner.
Version UnicodeValues()
{
    std::u16string copyright = u"\u00a9 Caf\u00e9 \u2019\U0001F600 ";
    copyright += char16_t{0xD800}; // a lone surrogate
    copyright += u"x";
    return Strings({{"040904B0", {{"LegalCopyright", copyright}}}}, {0x409, 1200});
}

// No translations and default version numbers: nothing but a string table.
Version WithoutTranslationTable()
{
    Version version;
    version.tables = {{"040904B0", {{"CompanyName", u"x"}}}};
    return version;
}

class TalFileVersionInfoTest : public ::testing::TestWithParam<bool>
{
  protected:
    // Wraps the bytes as the only resource of the given type and writes test.dll; every call
    // reuses that name, overwriting the previous DLL.
    std::string Dll(const VersionBlockWriter::Bytes& data,
                    std::uint32_t type = PeImageWriter::TypeVersion)
    {
        PeImageWriter::Resource resource;
        resource.type = type;
        resource.data = data;
        const PeImageWriter::Bytes image = PeImageWriter::ResourceDll({resource}, GetParam());
        return _m_Dir.Write("test.dll", std::string(image.begin(), image.end()));
    }
    std::string Dll(const Version& version) { return Dll(VersionBlockWriter::Block(version)); }

    // _m_Info is shared by every Open in a test; each Open replaces what the previous one read, as
    // the windres loop relies on.
    TempDir _m_Dir;
    TalFileVersionInfo _m_Info;
};
} // namespace

// The table lists FileVersion before CompanyName, yet the text puts CompanyName first: the order
// is the reader's fixed name order, as the twelve-name test shows. A name missing from the table
// gives an empty string, not null.
TEST_P(TalFileVersionInfoTest, TwoStringsGiveTwoLinesInTableOrder)
{
    ASSERT_TRUE(_m_Info.Open(Dll(TwoStrings()).c_str()));
    EXPECT_EQ(_m_Info.GetQueryPrefix(), "\\StringFileInfo\\040904E4\\");
    EXPECT_STREQ(_m_Info.GetInfo(), "CompanyName: Example Ltd\nFileVersion: 1.2.0.7\n");
    EXPECT_STREQ(_m_Info.GetCompanyName(), "Example Ltd");
    EXPECT_STREQ(_m_Info.GetProductName(), "");
}

TEST_P(TalFileVersionInfoTest, AllTwelveNamesInTheirOrderAndEmptyValuesLeftOut)
{
    ASSERT_TRUE(_m_Info.Open(Dll(AllTwelveNamesOutOfOrder()).c_str()));
    EXPECT_STREQ(_m_Info.GetInfo(), "CompanyName: cn\nFileDescription: fd\nFileVersion: fv\n"
                                    "InternalName: in\nLegalCopyright: lc\nOriginalFilename: of\n"
                                    "ProductName: pn\nProductVersion: pv\nPrivateBuild: pb\n"
                                    "SpecialBuild: sb\nComments: c\n");
    // Pointers to member getters pair each accessor with its value; each must return its own
    // string whatever the table's order, and LegalTrademarks its empty one.
    const struct
    {
        const char* (TalFileVersionInfo::*getter)();
        const char* expected;
    } getters[] = {
        {&TalFileVersionInfo::GetComments, "c"},
        {&TalFileVersionInfo::GetCompanyName, "cn"},
        {&TalFileVersionInfo::GetFileDescription, "fd"},
        {&TalFileVersionInfo::GetFileVersion, "fv"},
        {&TalFileVersionInfo::GetInternalName, "in"},
        {&TalFileVersionInfo::GetLegalCopyright, "lc"},
        {&TalFileVersionInfo::GetLegalTrademarks, ""},
        {&TalFileVersionInfo::GetOriginalFilename, "of"},
        {&TalFileVersionInfo::GetPrivateBuild, "pb"},
        {&TalFileVersionInfo::GetProductName, "pn"},
        {&TalFileVersionInfo::GetProductVersion, "pv"},
        {&TalFileVersionInfo::GetSpecialBuild, "sb"},
    };
    for (const auto& getter : getters)
        EXPECT_STREQ((_m_Info.*getter.getter)(), getter.expected);
    // Names are matched as the version API matches them, without regard to case.
    EXPECT_STREQ(_m_Info.GetValue("companyname"), "cn");
}

TEST_P(TalFileVersionInfoTest, OnlyTheFirstTranslationIsConsulted)
{
    ASSERT_TRUE(_m_Info.Open(Dll(TwoTranslations()).c_str()));
    // The prefix comes from the first translation pair: 0x407 gives 0407 and 1200 gives 04B0, so
    // the German table is read although it comes second.
    EXPECT_EQ(_m_Info.GetQueryPrefix(), "\\StringFileInfo\\040704B0\\");
    // ProductName lives only in the English table and so does not appear.
    EXPECT_STREQ(_m_Info.GetInfo(), "CompanyName: Deutsch\n");
}

TEST_P(TalFileVersionInfoTest, UnicodeValuesBecomeUtf8)
{
    ASSERT_TRUE(_m_Info.Open(Dll(UnicodeValues()).c_str()));
    // A lone surrogate has no character: it becomes "?", as the ANSI API writes it.
    EXPECT_STREQ(_m_Info.GetLegalCopyright(),
                 "\xC2\xA9 Caf\xC3\xA9 \xE2\x80\x99\xF0\x9F\x98\x80 ?x");
}

TEST_P(TalFileVersionInfoTest, ResourceWithoutTranslationTableIsRefused)
{
    // Without a translation no table is chosen, so Open fails and the text stays empty.
    EXPECT_FALSE(_m_Info.Open(Dll(WithoutTranslationTable()).c_str()));
    EXPECT_STREQ(_m_Info.GetInfo(), "");
}

TEST_P(TalFileVersionInfoTest, DllWithoutVersionResourceIsRefused)
{
    const std::string data = "just data";
    // The resource has a type other than TypeVersion, so the DLL holds no version resource to
    // read.
    EXPECT_FALSE(_m_Info.Open(
        Dll(VersionBlockWriter::Bytes(data.begin(), data.end()), PeImageWriter::TypeRcData)
            .c_str()));
}

// The writer above stands in for a resource compiler: Debian's MinGW-w64
// windres, given the same resources as a script, writes the same blocks.
TEST_P(TalFileVersionInfoTest, WrittenBlocksEqualWhatWindresWrites)
{
    // Needs the MinGW-w64 resource compiler for the PE kind under test; without it the case is
    // skipped, not failed.
    if (!HaveResourceCompiler(GetParam()))
        GTEST_SKIP() << "MinGW-w64 binutils (binutils-mingw-w64) are not installed";
    const struct
    {
        const char* name;
        Version version;
    } cases[] = {
        {"two strings", TwoStrings()},
        {"all twelve names", AllTwelveNamesOutOfOrder()},
        {"two translations", TwoTranslations()},
        {"Unicode values", UnicodeValues()},
        {"no translation table", WithoutTranslationTable()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // windres compiles the writer's script form of the same version; the block read back from
        // its DLL must equal the writer's block byte for byte.
        const std::string compiled = MakeResourceDll(
            _m_Dir, "windres.dll", VersionBlockWriter::Script(c.version), GetParam());
        TALPEIMAGE::TalPeImage pe;
        ASSERT_TRUE(pe.OpenFile(compiled));
        std::vector<unsigned char> block;
        ASSERT_TRUE(pe.ReadVersionResource(block));
        EXPECT_EQ(block, VersionBlockWriter::Block(c.version));

        TalFileVersionInfo fromWindres;
        const bool opened = fromWindres.Open(compiled.c_str());
        // Both DLLs must be accepted or refused alike and give the same text; in the case without
        // a translation table both refuse and both texts are empty.
        EXPECT_EQ(opened, _m_Info.Open(Dll(c.version).c_str()));
        EXPECT_STREQ(fromWindres.GetInfo(), _m_Info.GetInfo());
    }
}

// The name generator turns the bool into the suffixes Pe32 and Pe32Plus.
INSTANTIATE_TEST_SUITE_P(Pe32AndPe32Plus, TalFileVersionInfoTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Pe32Plus" : "Pe32"; });

// One object goes through several failed Opens, none of which throws, and its getters stay empty
// afterwards; a file starting with MZ but holding nothing more is refused too.
TEST(TalFileVersionInfo, NonExecutablesAndMissingFilesGiveFalse)
{
    TempDir dir;
    TalFileVersionInfo info;
    EXPECT_STREQ(info.GetInfo(), ""); // nothing open yet
    EXPECT_FALSE(info.Open(dir.Write("notes.txt", "MZ but nothing else of a program\n").c_str()));
    EXPECT_FALSE(info.Open(dir.File("missing.exe").c_str()));
    EXPECT_FALSE(info.Open(dir.Path().c_str())); // a folder
    EXPECT_STREQ(info.GetCompanyName(), "");
}

// A null name raises with this exact message instead of returning false; FAIL is reached only if
// Open returns.
TEST(TalFileVersionInfo, NullNameRaises)
{
    TalFileVersionInfo info;
    try
    {
        info.Open(nullptr);
        FAIL() << "no exception";
    }
    catch (const TalException& e)
    {
        EXPECT_STREQ(e.what(), "[TalFileVersionInfo::Open] FileName is null");
    }
}

// After Close the prefix, the getters and the information text are all empty.
TEST(TalFileVersionInfo, CloseForgetsTheFile)
{
    TalFileVersionInfo info;
    ASSERT_TRUE(info.Open(QUARNEL_FIXTURES "/zlib1-pe32.dll"));
    info.Close();
    EXPECT_EQ(info.GetQueryPrefix(), "");
    EXPECT_STREQ(info.GetProductName(), "");
    EXPECT_STREQ(info.GetInfo(), "");
}

// Real libraries built by others, against what exiftool reads from them: the
// committed zlib builds always, MinGW's own libraries where they are installed.
class RealLibraryTest : public ::testing::TestWithParam<const char*>
{
};

// Builds the expected text from exiftool's fields in the reader's name order, skipping missing and
// empty tags as the reader does, then requires it to be non-empty so a library without version
// strings cannot pass with nothing compared.
TEST_P(RealLibraryTest, MatchesExiftool)
{
    const std::string file = GetParam();
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << file << " is not installed";
    const auto tags = ParseToolFields(RunTool("exiftool -s2 -EXE:all '" + file + "'"));
    // Our names, then exiftool's tag names, in the order of the information text.
    const std::pair<const char*, const char*> names[] = {
        {"CompanyName", "CompanyName"},           {"FileDescription", "FileDescription"},
        {"FileVersion", "FileVersion"},           {"InternalName", "InternalName"},
        {"LegalCopyright", "LegalCopyright"},     {"LegalTrademarks", "LegalTrademarks"},
        {"OriginalFilename", "OriginalFileName"}, {"ProductName", "ProductName"},
        {"ProductVersion", "ProductVersion"},     {"PrivateBuild", "PrivateBuild"},
        {"SpecialBuild", "SpecialBuild"},         {"Comments", "Comments"},
    };
    std::string expected;
    // Only OriginalFilename differs from exiftool's tag name, by the case of one letter.
    for (const auto& [ours, theirs] : names)
    {
        const auto tag = tags.find(theirs);
        if (tag != tags.end() && !tag->second.empty())
            expected += std::string(ours) + ": " + tag->second + "\n";
    }
    TalFileVersionInfo info;
    ASSERT_TRUE(info.Open(file.c_str()));
    EXPECT_EQ(info.GetInfo(), expected);
    EXPECT_NE(expected, "");
}

// Named by index: the paths hold characters test names may not.
std::string RealLibraryName(const ::testing::TestParamInfo<const char*>& info)
{
    // info.index follows the order of the Values list in the instantiation below, so this array
    // needs one name per path, in that same order.
    const char* const names[] = {"ZlibPe32", "ZlibPe32Plus", "WinpthreadPe32",
                                 "WinpthreadPe32Plus"};
    return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(
    ZlibAndMinGW, RealLibraryTest,
    ::testing::Values(QUARNEL_FIXTURES "/zlib1-pe32.dll", QUARNEL_FIXTURES "/zlib1-pe32plus.dll",
                      "/usr/i686-w64-mingw32/lib/libwinpthread-1.dll",    // mingw-w64-i686-dev
                      "/usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll"), // mingw-w64-x86-64-dev
    RealLibraryName);

// libgpg-error's resource has a string table but no \VarFileInfo\Translation entry,
// so it declares no translation: exiftool guesses one from the table's name,
// the version API (and so this reader) gives nothing.
TEST(TalFileVersionInfo, RealLibraryWithoutTranslationTableIsRefused)
{
    const char* file = "/usr/i686-w64-mingw32/bin/libgpg-error-0.dll"; // libgpg-error-mingw-w64-dev
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << file << " is not installed";
    TALPEIMAGE::TalPeImage pe; // refused for its content, not for being unreadable
    ASSERT_TRUE(pe.OpenFile(file));
    std::vector<unsigned char> block;
    ASSERT_TRUE(pe.ReadVersionResource(block));
    TalFileVersionInfo info;
    EXPECT_FALSE(info.Open(file));
    EXPECT_STREQ(info.GetInfo(), "");
}

TEST(TalFileVersionInfo, ZlibFixtureGivesItsStrings)
{
    TalFileVersionInfo info;
    ASSERT_TRUE(info.Open(QUARNEL_FIXTURES "/zlib1-pe32plus.dll"));
    // The prefix comes from the fixture's own first translation. The expected text has no
    // CompanyName line, so that value is empty or absent in this build, and Comments, last in the
    // fixed order, ends the text.
    EXPECT_EQ(info.GetQueryPrefix(), "\\StringFileInfo\\040904E4\\");
    EXPECT_STREQ(info.GetInfo(), "FileDescription: zlib data compression library\n"
                                 "FileVersion: 1.2.13\n"
                                 "InternalName: zlib1.dll\n"
                                 "LegalCopyright: (C) 1995-2022 Jean-loup Gailly & Mark Adler\n"
                                 "OriginalFilename: zlib1.dll\n"
                                 "ProductName: zlib\n"
                                 "ProductVersion: 1.2.13\n"
                                 "Comments: For more information visit http://www.zlib.net/\n");
}
