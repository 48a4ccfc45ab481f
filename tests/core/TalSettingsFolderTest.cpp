/*
 * Checks how TalSettingsFolder::Locate picks the folder that holds master.db3. A writable program
 * folder that already has master.db3 is used as it is, and a folder passed as the second argument
 * wins over everything else. Otherwise Locate makes a subfolder of XDG_DATA_HOME, or of HOME's
 * .local/share when that variable is empty or relative, and gives it owner-only access. It copies
 * the pristine database into that subfolder once and makes an empty Catalogs folder beside it.
 * Failures throw TalException naming the step and leave no partly copied file.
 */
#include "core/TalSettingsFolder.h"

#include "storage/TalException.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Reads the whole file as raw bytes, so contents compare exactly, line ends included.
std::string Bytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Sorts the entry names so that a folder's contents compare with a fixed list whatever order the
// directory listing returns.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

// An installed layout inside a temporary folder: usr/bin (writable, no
// master.db3), usr/share/quarnel/master.db3, and a home with no settings yet.
class TalSettingsFolderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        fs::create_directories(_m_Dir.Path() / "usr/bin");
        fs::create_directories(_m_Dir.Path() / "usr/share/quarnel");
        fs::create_directories(_m_Dir.Path() / "home");
        _m_Pristine = _m_Dir.Write("usr/share/quarnel/master.db3", "pristine settings");
        // The program folder ends in a slash here; the second case of WhereTheSettingsLive checks
        // the form without one.
        _m_Environment.ProgramFolder = _m_Dir.File("usr/bin") + "/";
        _m_Environment.Home = _m_Dir.File("home");
        _m_Environment.DataHome = _m_Dir.File("data");
        _m_Environment.PristinePath = _m_Pristine;
    }

    TempDir _m_Dir;
    std::string _m_Pristine;
    TalSettingsFolder::Environment _m_Environment;
};

TEST_F(TalSettingsFolderTest, InstalledProgramCopiesThePristineSettingsOnceIntoDataHome)
{
    const std::string folder = _m_Dir.File("data") + "/quarnel/";
    EXPECT_EQ(TalSettingsFolder::Locate(_m_Environment), folder);
    EXPECT_EQ(Bytes(folder + "master.db3"), "pristine settings");
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"Catalogs", "master.db3"}))
        << "the default catalog folder is made, and no temporary copy left";
    struct stat info
    {
    };
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // 0777 masks the permission bits out of st_mode, and 0700 leaves read, write and search to the
    // owner only.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "the settings folder is the user's alone";

    // Later starts keep the user's settings, whatever the pristine copy holds.
    std::ofstream(folder + "master.db3", std::ios::trunc) << "the user's settings";
    std::ofstream(_m_Pristine, std::ios::trunc) << "a newer pristine copy";
    // master.db3 now exists in the data folder, so this second call copies nothing and touches
    // neither home nor the program folder.
    EXPECT_EQ(TalSettingsFolder::Locate(_m_Environment), folder);
    EXPECT_EQ(Bytes(folder + "master.db3"), "the user's settings");
    EXPECT_TRUE(fs::is_empty(_m_Dir.Path() / "home"));
    EXPECT_EQ(Names(_m_Dir.File("usr/bin")), std::vector<std::string>{});
}

TEST_F(TalSettingsFolderTest, WhereTheSettingsLive)
{
    const std::string portable = _m_Dir.File("portable") + "/";
    fs::create_directories(portable);
    _m_Dir.Write("portable/master.db3", "portable settings");
    const std::string xdgDefault = _m_Dir.File("home") + "/.local/share/quarnel/";
    struct Case
    {
        const char* what;
        std::string programFolder;
        std::string dataHome;
        std::string given;
        std::string expected;
    };
    // With DataHome set to "relative/data" the result is the same HOME-based folder as with
    // DataHome empty; a given folder without a trailing slash comes back with one added.
    const Case cases[] = {
        {"a writable folder holding master.db3 keeps it", portable, _m_Dir.File("data"), "",
         portable},
        {"without the trailing slash", _m_Dir.File("portable"), _m_Dir.File("data"), "", portable},
        {"no XDG_DATA_HOME: ~/.local/share", _m_Dir.File("usr/bin"), "", "", xdgDefault},
        {"a relative XDG_DATA_HOME is ignored", _m_Dir.File("usr/bin"), "relative/data", "",
         xdgDefault},
        {"--program-folder wins", _m_Dir.File("usr/bin"), _m_Dir.File("data"), portable, portable},
        {"--program-folder is taken as given", portable, _m_Dir.File("data"),
         _m_Dir.File("elsewhere"), _m_Dir.File("elsewhere") + "/"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        _m_Environment.ProgramFolder = c.programFolder;
        _m_Environment.DataHome = c.dataHome;
        EXPECT_EQ(TalSettingsFolder::Locate(_m_Environment, c.given), c.expected);
    }
    EXPECT_EQ(Bytes(portable + "master.db3"), "portable settings");
    EXPECT_FALSE(fs::exists(_m_Dir.File("data"))) << "nothing made for a portable program";
    EXPECT_FALSE(fs::exists(_m_Dir.File("elsewhere"))) << "a given folder is not made";
    // Only the fallback cases made a folder, and it received the pristine copy; the portable
    // master.db3 was used but never overwritten.
    EXPECT_EQ(Bytes(xdgDefault + "master.db3"), "pristine settings");
}

TEST_F(TalSettingsFolderTest, ReadOnlyProgramFolderUsesDataHomeEvenWithMasterBesideIt)
{
    // Permission bits do not stop root from writing, so removing the write bit would not make the
    // folder read-only and the fallback could not be seen.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write to any folder";
    _m_Dir.Write("usr/bin/master.db3", "left over");
    // The write bit is removed only around the call and given back before the expectation runs, so
    // the folder is writable again whatever the result.
    fs::permissions(_m_Dir.Path() / "usr/bin", fs::perms::owner_write, fs::perm_options::remove);
    const std::string folder = TalSettingsFolder::Locate(_m_Environment);
    fs::permissions(_m_Dir.Path() / "usr/bin", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(folder, _m_Dir.File("data") + "/quarnel/");
}

TEST_F(TalSettingsFolderTest, FailuresNameWhatCouldNotBeDoneAndLeaveNothingBehind)
{
    const std::string blocker = _m_Dir.Write("blocker", "a file where a folder should be");
    struct Case
    {
        std::string dataHome;
        std::string home;
        std::string pristine;
        std::string message;
    };
    // The three cases fail at different steps: the pristine file is missing, a plain file stands
    // where the data folder must be made, and both XDG_DATA_HOME and HOME are empty.
    const Case cases[] = {
        {_m_Dir.File("data"), "", _m_Dir.File("missing.db3"),
         "[TalSettingsFolder::Locate] Can't read the settings database to start from \"" +
             _m_Dir.File("missing.db3") + "\": No such file or directory"},
        {blocker + "/data", "", _m_Pristine,
         "[TalSettingsFolder::Locate] Can't create the settings folder \"" + blocker +
             "/data\": Not a directory"},
        {"", "", _m_Pristine,
         "[TalSettingsFolder::Locate] Neither XDG_DATA_HOME nor HOME names a folder for the "
         "settings!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        _m_Environment.DataHome = c.dataHome;
        _m_Environment.Home = c.home;
        _m_Environment.PristinePath = c.pristine;
        try
        {
            TalSettingsFolder::Locate(_m_Environment);
            ADD_FAILURE() << "no exception";
        }
        catch (const TalException& error)
        {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // The first case made the data folder before its copy failed, and that folder must hold no
    // part of master.db3.
    EXPECT_EQ(Names(_m_Dir.File("data") + "/quarnel"), std::vector<std::string>{})
        << "a failed copy leaves no part of a file";
}
