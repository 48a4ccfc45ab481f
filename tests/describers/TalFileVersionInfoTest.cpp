#include "describers/TalFileVersionInfo.h"

#include "storage/TalException.h"
#include "tests/describers/ToolOutput.h"
#include "tests/support/ResourceDll.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using TALFILEVERSIONINFO::TalFileVersionInfo;

namespace
{
// A version resource whose string tables and translation list are given.
std::string VersionScript(const std::string& tables, const std::string& translations)
{
    return "1 VERSIONINFO\nFILEVERSION 1,2,0,7\nPRODUCTVERSION 1,2,0,7\nBEGIN\n"
           "  BLOCK \"StringFileInfo\"\n  BEGIN\n" +
           tables + "  END\n  BLOCK \"VarFileInfo\"\n  BEGIN\n    VALUE \"Translation\", " +
           translations + "\n  END\nEND\n";
}

std::string Table(const std::string& key, const std::string& values)
{
    return "    BLOCK \"" + key + "\"\n    BEGIN\n" + values + "    END\n";
}

class TalFileVersionInfoTest : public ::testing::TestWithParam<bool>
{
  protected:
    std::string Dll(const std::string& script)
    {
        return MakeResourceDll(_m_Dir, "test.dll", script, GetParam());
    }

    TempDir _m_Dir;
    TalFileVersionInfo _m_Info;
};
} // namespace

TEST_P(TalFileVersionInfoTest, TwoStringsGiveTwoLinesInTableOrder)
{
    const std::string dll =
        Dll(VersionScript(Table("040904E4", "      VALUE \"FileVersion\", \"1.2.0.7\"\n"
                                            "      VALUE \"CompanyName\", \"Example Ltd\"\n"),
                          "0x409, 1252"));
    ASSERT_TRUE(_m_Info.Open(dll.c_str()));
    EXPECT_EQ(_m_Info.GetQueryPrefix(), "\\StringFileInfo\\040904E4\\");
    EXPECT_STREQ(_m_Info.GetInfo(), "CompanyName: Example Ltd\nFileVersion: 1.2.0.7\n");
    EXPECT_STREQ(_m_Info.GetCompanyName(), "Example Ltd");
    EXPECT_STREQ(_m_Info.GetProductName(), "");
}

TEST_P(TalFileVersionInfoTest, AllTwelveNamesInTheirOrderAndEmptyValuesLeftOut)
{
    const std::string dll =
        Dll(VersionScript(Table("040904B0", "      VALUE \"Comments\", \"c\"\n"
                                            "      VALUE \"SpecialBuild\", \"sb\"\n"
                                            "      VALUE \"PrivateBuild\", \"pb\"\n"
                                            "      VALUE \"ProductVersion\", \"pv\"\n"
                                            "      VALUE \"ProductName\", \"pn\"\n"
                                            "      VALUE \"OriginalFilename\", \"of\"\n"
                                            "      VALUE \"LegalTrademarks\", \"\"\n"
                                            "      VALUE \"LegalCopyright\", \"lc\"\n"
                                            "      VALUE \"InternalName\", \"in\"\n"
                                            "      VALUE \"FileVersion\", \"fv\"\n"
                                            "      VALUE \"FileDescription\", \"fd\"\n"
                                            "      VALUE \"CompanyName\", \"cn\"\n"),
                          "0x409, 1200"));
    ASSERT_TRUE(_m_Info.Open(dll.c_str()));
    EXPECT_STREQ(_m_Info.GetInfo(), "CompanyName: cn\nFileDescription: fd\nFileVersion: fv\n"
                                    "InternalName: in\nLegalCopyright: lc\nOriginalFilename: of\n"
                                    "ProductName: pn\nProductVersion: pv\nPrivateBuild: pb\n"
                                    "SpecialBuild: sb\nComments: c\n");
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
    const std::string dll =
        Dll(VersionScript(Table("040904B0", "      VALUE \"CompanyName\", \"English\"\n"
                                            "      VALUE \"ProductName\", \"Only in English\"\n") +
                              Table("040704B0", "      VALUE \"CompanyName\", \"Deutsch\"\n"),
                          "0x407, 1200, 0x409, 1200"));
    ASSERT_TRUE(_m_Info.Open(dll.c_str()));
    EXPECT_EQ(_m_Info.GetQueryPrefix(), "\\StringFileInfo\\040704B0\\");
    EXPECT_STREQ(_m_Info.GetInfo(), "CompanyName: Deutsch\n");
}

TEST_P(TalFileVersionInfoTest, UnicodeValuesBecomeUtf8)
{
    const std::string dll =
        Dll(VersionScript(Table("040904B0", "      VALUE \"LegalCopyright\", L\"\\x00a9 Caf\\x00e9 "
                                            "\\x2019\\xd83d\\xde00 \\xd800x\"\n"),
                          "0x409, 1200"));
    ASSERT_TRUE(_m_Info.Open(dll.c_str()));
    // A lone surrogate has no character: it becomes "?", as the ANSI API writes it.
    EXPECT_STREQ(_m_Info.GetLegalCopyright(),
                 "\xC2\xA9 Caf\xC3\xA9 \xE2\x80\x99\xF0\x9F\x98\x80 ?x");
}

TEST_P(TalFileVersionInfoTest, ResourceWithoutTranslationTableIsRefused)
{
    const std::string dll =
        Dll("1 VERSIONINFO\nFILEVERSION 1,0,0,0\nBEGIN\n"
            "  BLOCK \"StringFileInfo\"\n  BEGIN\n" +
            Table("040904B0", "      VALUE \"CompanyName\", \"x\"\n") + "  END\nEND\n");
    EXPECT_FALSE(_m_Info.Open(dll.c_str()));
    EXPECT_STREQ(_m_Info.GetInfo(), "");
}

TEST_P(TalFileVersionInfoTest, DllWithoutVersionResourceIsRefused)
{
    const std::string dll = Dll("1 RCDATA\nBEGIN\n  \"just data\"\nEND\n");
    EXPECT_FALSE(_m_Info.Open(dll.c_str()));
}

INSTANTIATE_TEST_SUITE_P(Pe32AndPe32Plus, TalFileVersionInfoTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Pe32Plus" : "Pe32"; });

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

TEST(TalFileVersionInfo, CloseForgetsTheFile)
{
    TalFileVersionInfo info;
    ASSERT_TRUE(info.Open(QUARNEL_FIXTURES "/zlib1-pe32.dll"));
    info.Close();
    EXPECT_EQ(info.GetQueryPrefix(), "");
    EXPECT_STREQ(info.GetProductName(), "");
    EXPECT_STREQ(info.GetInfo(), "");
}

// Real libraries built by others, against what exiftool reads from them.
TEST(TalFileVersionInfo, RealLibrariesMatchExiftool)
{
    const std::string files[] = {
        QUARNEL_FIXTURES "/zlib1-pe32.dll", QUARNEL_FIXTURES "/zlib1-pe32plus.dll",
        "/usr/i686-w64-mingw32/lib/libwinpthread-1.dll",   // mingw-w64-i686-dev
        "/usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll", // mingw-w64-x86-64-dev
    };
    // Our names, then exiftool's tag names, in the order of the information text.
    const std::pair<const char*, const char*> names[] = {
        {"CompanyName", "CompanyName"},           {"FileDescription", "FileDescription"},
        {"FileVersion", "FileVersion"},           {"InternalName", "InternalName"},
        {"LegalCopyright", "LegalCopyright"},     {"LegalTrademarks", "LegalTrademarks"},
        {"OriginalFilename", "OriginalFileName"}, {"ProductName", "ProductName"},
        {"ProductVersion", "ProductVersion"},     {"PrivateBuild", "PrivateBuild"},
        {"SpecialBuild", "SpecialBuild"},         {"Comments", "Comments"},
    };
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        const auto tags = ParseToolFields(RunTool("exiftool -s2 -EXE:all '" + file + "'"));
        std::string expected;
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
}

// libgpg-error's resource has a string table but no \VarFileInfo\Translation entry,
// so it declares no translation: exiftool guesses one from the table's name,
// the version API (and so this reader) gives nothing.
TEST(TalFileVersionInfo, RealLibraryWithoutTranslationTableIsRefused)
{
    TalFileVersionInfo info;
    EXPECT_FALSE(
        info.Open("/usr/i686-w64-mingw32/bin/libgpg-error-0.dll")); // libgpg-error-mingw-w64-dev
    EXPECT_STREQ(info.GetInfo(), "");
}

TEST(TalFileVersionInfo, ZlibFixtureGivesItsStrings)
{
    TalFileVersionInfo info;
    ASSERT_TRUE(info.Open(QUARNEL_FIXTURES "/zlib1-pe32plus.dll"));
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
