/*
 * Checks TalDirectoryLister on real temporary folders. Open starts a listing, and each Next fills
 * one TalDirectoryEntry until it returns false. The tests check entry names, attributes, sizes and
 * times. They cover "." being listed first with the folder's own details, ".." being left out, and
 * folders that are missing, unreadable or reopened.
 */
#include "platform/TalDirectoryLister.h"

#include "tests/support/RootBypassOff.h"
#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Drains Next even when Open fails, so the tests can see what a failed listing still yields. The
// Open result goes to opened when a pointer is given.
std::vector<TalDirectoryEntry> ListAll(const std::string& folder, bool* opened = nullptr)
{
    TalDirectoryLister lister;
    const bool result = lister.Open(folder);
    if (opened != nullptr)
        *opened = result;
    std::vector<TalDirectoryEntry> entries;
    TalDirectoryEntry entry;
    while (lister.Next(entry))
        entries.push_back(entry);
    return entries;
}

// Indexes entries by name. A repeated name would keep only its last entry.
std::map<std::string, TalDirectoryEntry> ByName(const std::vector<TalDirectoryEntry>& entries)
{
    std::map<std::string, TalDirectoryEntry> named;
    for (const TalDirectoryEntry& entry : entries)
        named[entry.Name] = entry;
    return named;
}

void SetTimes(const std::string& path, time_t accessed, time_t written)
{
    // The access time carries a quarter second and the write time none, so the test can tell the
    // two fields apart. AT_SYMLINK_NOFOLLOW sets the times of a link itself, not its target.
    const timespec times[2] = {{accessed, 250000000}, {written, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}
} // namespace

TEST(TalDirectoryLister, YieldsDotFirstThenEveryEntryButDotDot)
{
    TempDir dir;
    dir.Write("a.txt", "0123456789");
    std::filesystem::create_directory(dir.Path() / "x");
    dir.Write(".profile", "");

    const std::vector<TalDirectoryEntry> entries = ListAll(dir.Path().string());
    // The four entries are ".", a.txt, x and .profile, with no "..".
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Name, ".");
    EXPECT_TRUE(entries[0].IsFolder());
    auto named = ByName(entries);
    EXPECT_EQ(named.count(".."), 0u);
    EXPECT_EQ(named["a.txt"].Size, 10);
    EXPECT_EQ(named["a.txt"].Attributes, 0u);
    EXPECT_TRUE(named["x"].IsFolder());
    // A folder reports size 0.
    EXPECT_EQ(named["x"].Size, 0);
    // A leading dot in a name gives the Hidden attribute and nothing else.
    EXPECT_EQ(named[".profile"].Attributes, TalFileAttributes::Hidden);
}

TEST(TalDirectoryLister, KindsOfEntryGetTheirAttributes)
{
    TempDir dir;
    const std::string locked = dir.Write("locked", "abc");
    // Mode 0444 leaves the file without write permission, which the lister reports as ReadOnly.
    chmod(locked.c_str(), 0444);
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0644), 0);
    std::filesystem::create_directory(dir.Path() / "target");
    dir.Write("target/inside", "12345");
    std::filesystem::create_directory_symlink(dir.Path() / "target", dir.Path() / "link");

    auto named = ByName(ListAll(dir.Path().string()));
    EXPECT_EQ(named["locked"].Attributes, TalFileAttributes::ReadOnly);
    EXPECT_EQ(named["pipe"].Attributes, TalFileAttributes::System);
    // A link to a folder is an entry of its own, never a folder to enter.
    const TalDirectoryEntry& link = named["link"];
    EXPECT_FALSE(link.IsFolder());
    EXPECT_EQ(link.Attributes, TalFileAttributes::System);
    // The link's size is the length of the target path it stores, not the size of the folder it
    // points to.
    EXPECT_EQ(link.Size, static_cast<std::int64_t>((dir.Path() / "target").string().size()));
}

TEST(TalDirectoryLister, DotEntryIsHiddenByTheFolderOwnName)
{
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / ".config");
    std::filesystem::create_directory(dir.Path() / "plain");
    const std::vector<std::pair<std::string, std::uint32_t>> cases = {
        {dir.File(".config"), TalFileAttributes::Directory | TalFileAttributes::Hidden},
        {dir.File(".config") + "/", TalFileAttributes::Directory | TalFileAttributes::Hidden},
        {dir.File("plain"), TalFileAttributes::Directory},
    };
    for (const auto& [folder, attributes] : cases)
    {
        SCOPED_TRACE(folder);
        const auto entries = ListAll(folder);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].Name, ".");
        EXPECT_EQ(entries[0].Attributes, attributes);
    }
}

TEST(TalDirectoryLister, TimesAreTheEntryOwn)
{
    TempDir dir;
    const std::string file = dir.Write("f", "");
    // Distinct access and write times on both the file and the folder show that each entry carries
    // its own times.
    SetTimes(file, 1256389510, 1256389509);
    SetTimes(dir.Path().string(), 1256389610, 1256389609);

    auto named = ByName(ListAll(dir.Path().string()));
    const TalDirectoryEntry& f = named["f"];
    EXPECT_TRUE(f.LastWriteTime.Known);
    EXPECT_EQ(f.LastWriteTime.Seconds, 1256389509);
    EXPECT_EQ(f.LastWriteTime.Nanoseconds, 0);
    EXPECT_EQ(f.LastAccessTime.Seconds, 1256389510);
    EXPECT_EQ(f.LastAccessTime.Nanoseconds, 250000000);
    // "." carries the folder's own write time.
    EXPECT_EQ(named["."].LastWriteTime.Seconds, 1256389609);
    // Birth time, where known, is not before the file was made.
    if (f.CreationTime.Known)
    {
        EXPECT_GT(f.CreationTime.Seconds, 1600000000);
    }
}

TEST(TalDirectoryLister, KindOnlyListingNamesFoldersWithoutDetails)
{
    TempDir dir;
    dir.Write("a", "abc");
    std::filesystem::create_directory(dir.Path() / "b");
    TalDirectoryLister lister;
    // KindOnly still tells folders from files.
    ASSERT_TRUE(lister.Open(dir.Path().string(), TalDirectoryLister::Detail::KindOnly));
    std::map<std::string, bool> folders;
    TalDirectoryEntry entry;
    while (lister.Next(entry))
        folders[entry.Name] = entry.IsFolder();
    EXPECT_EQ(folders, (std::map<std::string, bool>{{".", true}, {"a", false}, {"b", true}}));
}

TEST(TalDirectoryLister, NamesThatAreNotUtf8ComeBackAsTheirBytes)
{
    TempDir dir;
    // A name whose bytes are not valid UTF-8 must come back byte for byte, so it still works as a
    // map key and a path.
    const std::string name = "caf\xE9\xFF.txt";
    dir.Write(name, "x");
    auto named = ByName(ListAll(dir.Path().string()));
    ASSERT_EQ(named.count(name), 1u);
    EXPECT_EQ(named[name].Size, 1);
}

TEST(TalDirectoryLister, UnreadableFolderReadsAsEmptyWithItsOwnEntry)
{
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "closed");
    dir.Write("closed/secret", "s");
    chmod(dir.File("closed").c_str(), 0);
    RootBypassOff noBypass;

    bool opened = true;
    const auto entries = ListAll(dir.File("closed"), &opened);
    // Open fails, yet Next still yields "." as a folder with ReadOnly among its attributes.
    EXPECT_FALSE(opened);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Name, ".");
    EXPECT_TRUE(entries[0].IsFolder());
    EXPECT_EQ(entries[0].Attributes & TalFileAttributes::ReadOnly, TalFileAttributes::ReadOnly);
}

TEST(TalDirectoryLister, MissingFolderYieldsNothing)
{
    TempDir dir;
    bool opened = true;
    // Unlike an unreadable folder, a missing path yields no entries at all, not even ".".
    EXPECT_TRUE(ListAll(dir.File("gone"), &opened).empty());
    EXPECT_FALSE(opened);
    // A file is no folder either.
    const std::string file = dir.Write("file", "x");
    EXPECT_TRUE(ListAll(file, &opened).empty());
    EXPECT_FALSE(opened);
}

TEST(TalDirectoryLister, ReopeningStartsAFreshListing)
{
    TempDir dir;
    dir.Write("one", "1");
    std::filesystem::create_directory(dir.Path() / "sub");
    dir.Write("sub/two", "22");
    TalDirectoryLister lister;
    TalDirectoryEntry entry;
    ASSERT_TRUE(lister.Open(dir.Path().string()));
    ASSERT_TRUE(lister.Next(entry));
    // Opening again while a listing is under way drops the rest of the old listing and starts the
    // new one from ".".
    ASSERT_TRUE(lister.Open(dir.File("sub")));
    std::vector<std::string> names;
    while (lister.Next(entry))
        names.push_back(entry.Name);
    EXPECT_EQ(names, (std::vector<std::string>{".", "two"}));
}
