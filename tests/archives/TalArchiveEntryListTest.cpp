/*
 * Tests TalArchiveEntryList, to which entries are added one by one with Add and then finished with
 * Finish; Walk then reads the list from its sentinel. The expected result is entries sorted by
 * full name, followed by folders that names imply but nobody added, each with a parent Id.
 * ReferenceListing is a slow model of that result built with std::list. A randomized test checks
 * that the fast list reproduces the model's order, Ids, parent Ids and times exactly. Other tests
 * check name and extension splitting and how "./" roots and trailing dots are treated.
 */
#include "archives/TalArchiveEntryList.h"

#include "archives/TalArchivePath.h"
#include "tests/archives/ArchiveTestSupport.h"

#include <gtest/gtest.h>
#include <iterator>
#include <list>
#include <random>

using ArchiveTestSupport::Listed;
using ArchiveTestSupport::Walk;

namespace
{

// One name as given to Add, whether it is a folder, and a time copied onto the entry so a test can
// see which entry an implied folder took its time from.
struct Input
{
    std::string FullName;
    bool IsFolder = false;
    std::uint32_t DateTime = 0;
};

// The listing as sorted insertion, the backward walk for implied folders and
// the backward parent search build it, one entry at a time: the order and
// the Ids the fast list must reproduce.
std::vector<Listed> ReferenceListing(const std::vector<Input>& inputs)
{
    // Path is the folder part with its trailing '/', and Checked marks an entry whose parent
    // folder has already been found. The parent Id in the result is computed at the end, not
    // stored here.
    struct Entry
    {
        std::string FullName;
        std::string Path;
        bool IsFolder;
        bool Checked = false;
        std::int32_t Id;
        std::int32_t ParentId = -1;
        std::uint32_t DateTime;
    };
    std::list<Entry> list;
    std::int32_t counter = 0;
    for (const Input& input : inputs)
    {
        // Ids count from 1 in arrival order, whatever place the entry takes in the sorted list.
        Entry entry{input.FullName, std::string(TalArchivePath::FolderPart(input.FullName)),
                    input.IsFolder, false,
                    ++counter,      -1,
                    input.DateTime};
        // The entry goes before the first name not less than it, so a later duplicate lands before
        // earlier equal names.
        auto place = list.begin();
        while (place != list.end() && place->FullName < entry.FullName)
            ++place;
        list.insert(place, entry);
    }
    // Searches from the back, so among folders with the same name the one nearest the end wins.
    // Implied folders are appended at the end, so they are found before given ones.
    const auto findFolder = [&list](const std::string& path) -> Entry*
    {
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (it->IsFolder && it->FullName + "/" == path)
                return &*it;
        return nullptr;
    };
    if (!list.empty())
    {
        // Walks backward from the last entry. An implied folder is appended and the walk restarts
        // at it, so that folder's own parent is checked too. For "docs/readme.txt" (Id 2) and
        // "docs/img/a.png" (Id 1), "docs" becomes Id 3 with time 7 and "docs/img" becomes Id 4
        // with time 9, in that order.
        auto it = std::prev(list.end());
        for (;;)
        {
            if (!it->Checked && !it->Path.empty())
            {
                if (findFolder(it->Path) != nullptr)
                    it->Checked = true;
                else
                {
                    // Path without its final '/', e.g. "docs/img/" gives "docs/img". The new
                    // folder takes the time of the entry that needed it.
                    const std::string name = it->Path.substr(0, it->Path.size() - 1);
                    list.push_back(Entry{name, std::string(TalArchivePath::FolderPart(name)), true,
                                         false, ++counter, -1, it->DateTime});
                    // std::list iterators stay valid across push_back, so jumping to the new end
                    // loses nothing.
                    it = std::prev(list.end());
                    continue;
                }
            }
            if (it == list.begin())
                break;
            --it;
        }
    }
    std::vector<Listed> result;
    for (Entry& entry : list)
    {
        // ParentId is 0 for a top-level name, otherwise the Id of the folder found for the entry's
        // path, and -1 if none is found.
        const Entry* parent = entry.Path.empty() ? nullptr : findFolder(entry.Path);
        Listed listed;
        listed.FullName = entry.FullName;
        listed.Id = entry.Id;
        listed.ParentId = entry.Path.empty() ? 0 : (parent ? parent->Id : -1);
        listed.DateTime = entry.DateTime;
        result.push_back(listed);
    }
    return result;
}

std::vector<Listed> FastListing(TalArchiveEntryList& list, const std::vector<Input>& inputs)
{
    for (const Input& input : inputs)
    {
        // Each Add returns the entry, whose Attributes and DateTime are set before the next call.
        // Finish runs once after all Adds, before the walk.
        TalArchiveEntry& entry = list.Add(input.FullName, input.IsFolder);
        entry.Attributes = input.IsFolder ? TalArchiveEntry::FolderAttribute : 0;
        entry.DateTime = input.DateTime;
    }
    list.Finish();
    return Walk(list.GetSentinel());
}

} // namespace

TEST(TalArchiveEntryList, ImpliesMissingFoldersAndLinksParents)
{
    TalArchiveEntryList list;
    const std::vector<Listed> entries =
        FastListing(list, {{"docs/readme.txt", false, 7}, {"docs/img/a.png", false, 9}});
    ASSERT_EQ(entries.size(), 4u);
    // The sorted entries first, then the implied folders in the order the walk needed them.
    EXPECT_EQ(entries[0].FullName, "docs/img/a.png");
    EXPECT_EQ(entries[1].FullName, "docs/readme.txt");
    EXPECT_EQ(entries[2].FullName, "docs");
    EXPECT_EQ(entries[2].Id, 3);
    EXPECT_EQ(entries[2].DateTime, 7u); // the time of the entry that needed it
    EXPECT_EQ(entries[3].FullName, "docs/img");
    EXPECT_EQ(entries[3].Id, 4);
    EXPECT_EQ(entries[3].Name, "img");
    EXPECT_EQ(entries[3].Path, "docs/");
    EXPECT_EQ(entries[3].Attributes, TalArchiveEntry::FolderAttribute);
    EXPECT_EQ(entries[0].Path, "docs/img/");
    EXPECT_EQ(entries[0].ParentId, 4);
    EXPECT_EQ(entries[1].ParentId, 3);
    EXPECT_EQ(entries[2].ParentId, 0);
    EXPECT_EQ(entries[3].ParentId, 3);
    // Two names given and two folders implied.
    EXPECT_EQ(list.GetCounter(), 4);

    // Clear empties the list and resets the counter to 0.
    list.Clear();
    EXPECT_EQ(list.GetSentinel()->Next, nullptr);
    EXPECT_EQ(list.GetCounter(), 0);
}

TEST(TalArchiveEntryList, SplitsFileAndFolderNames)
{
    TalArchiveEntryList list;
    const std::vector<Listed> entries = FastListing(list, {{"Makefile", false},
                                                           {"x/archive.tar.gz", false},
                                                           {".profile", false},
                                                           {"x", true},
                                                           {"", false}});
    const auto* makefile = ArchiveTestSupport::Find(entries, "Makefile");
    ASSERT_NE(makefile, nullptr);
    EXPECT_EQ(makefile->Name, "Makefile");
    EXPECT_EQ(makefile->Ext, "");
    const auto* archive = ArchiveTestSupport::Find(entries, "x/archive.tar.gz");
    ASSERT_NE(archive, nullptr);
    // Only the last dot splits. A leading dot, as in ".profile", gives no extension here, whereas
    // TalArchivePath::Extension gives "profile" for it.
    EXPECT_EQ(archive->Name, "archive.tar");
    EXPECT_EQ(archive->Ext, "gz");
    const auto* profile = ArchiveTestSupport::Find(entries, ".profile");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->Name, ".profile");
    EXPECT_EQ(profile->Ext, "");
    EXPECT_EQ(entries[0].FullName, ""); // an empty name sorts first, with empty texts
    EXPECT_EQ(entries[0].Name, "");
}

TEST(TalArchiveEntryList, GivesTheOrderAndIdsOfInsertionOneByOne)
{
    // Components chosen to collide: equal names, files named like folders,
    // empty components, absolute names, folders given after their content.
    const std::vector<std::string> parts = {"a", "b", "a.txt", ".x", "", "B", "\xC3\xA9"};
    // A fixed seed makes the 200 rounds repeatable.
    std::mt19937 random(20240601);
    for (int round = 0; round < 200; ++round)
    {
        std::vector<Input> inputs;
        // From 1 to 40 names of 1 to 4 components each, so duplicates and empty components are
        // common. About one input in three is a folder, and DateTime is the input's index.
        const int count = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i)
        {
            std::string name;
            const int depth = 1 + static_cast<int>(random() % 4);
            for (int d = 0; d < depth; ++d)
                name += (d > 0 ? "/" : "") + parts[random() % parts.size()];
            inputs.push_back({name, random() % 3 == 0, static_cast<std::uint32_t>(i)});
        }
        SCOPED_TRACE("round " + std::to_string(round));
        const std::vector<Listed> expected = ReferenceListing(inputs);
        TalArchiveEntryList list;
        const std::vector<Listed> actual = FastListing(list, inputs);
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(actual[i].FullName, expected[i].FullName) << "at " << i;
            EXPECT_EQ(actual[i].Id, expected[i].Id) << "at " << i;
            EXPECT_EQ(actual[i].ParentId, expected[i].ParentId) << "at " << i;
            EXPECT_EQ(actual[i].DateTime, expected[i].DateTime) << "at " << i;
        }
    }
}

TEST(TalArchiveEntryList, DropsTheRootFolderAndKeepsTrailingDots)
{
    TalArchiveEntryList list;
    // Of the 9 inputs, "./" and "." are the root and take no Id. The other seven get Ids 1 to 7 in
    // arrival order with their "./" prefixes removed. "x/./y" is not normalised, so "x/." and "x"
    // are implied as Ids 8 and 9.
    const std::vector<Listed> entries = FastListing(list, {{"./", true},
                                                           {".", true},
                                                           {"./report.", false},
                                                           {".//sub", true},
                                                           {"./sub/a.b.", false},
                                                           {"././twice.txt", false},
                                                           {".profile.", false},
                                                           {"..", true},
                                                           {"x/./y", false}});
    // The root's entries take no Id; the others keep the order they came in.
    ASSERT_EQ(list.GetCounter(), 9);
    const struct
    {
        const char* FullName;
        std::int32_t Id;
        const char* Name;
        const char* Ext;
        bool HasExt;
    } expected[] = {
        {"report.", 1, "report", "", true},
        {"sub", 2, "sub", "", false},
        {"sub/a.b.", 3, "a.b", "", true},
        {"twice.txt", 4, "twice", "txt", true},
        {".profile.", 5, ".profile", "", true},
        {"..", 6, "..", "", false},
        {"x/./y", 7, "y", "", false},
        {"x/.", 8, ".", "", false},
        {"x", 9, "x", "", false},
    };
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.FullName);
        const Listed* entry = ArchiveTestSupport::Find(entries, e.FullName);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Id, e.Id);
        EXPECT_EQ(entry->Name, e.Name);
        EXPECT_EQ(entry->Ext, e.Ext);
        EXPECT_EQ(entry->HasExt, e.HasExt);
    }
    // ".//sub" became "sub", and that given folder is the parent of "sub/a.b.".
    EXPECT_EQ(ArchiveTestSupport::Find(entries, "sub/a.b.")->ParentId,
              ArchiveTestSupport::Find(entries, "sub")->Id);
}
