/*
 * Checks that TalWalkAhead hands out the same depth-first walk that a TalDirectoryLister gives
 * when it recurses by itself. The reader drives the descent. After Next yields an entry that
 * Enters accepts, the reader calls OpenFolder, reads that folder's entries until Next returns
 * false, and then goes on with the parent's. Each step is turned into a line of text, so the two
 * walks compare as plain lists of strings. The other tests check the name split and match key
 * given with each entry, and that a walk dropped early still ends.
 */
#include "import/TalWalkAhead.h"

#include "core/AttributeCode.h"
#include "platform/TalDirectoryLister.h"
#include "tests/import/ImportFixture.h"
#include "tests/support/RootBypassOff.h"

#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace
{
// One line per step of the walk: "open ERR", "NAME ATTRIBUTES SIZE", "end".
void ListerWalk(const std::string& path, std::vector<std::string>& steps)
{
    // The open result goes in first: 0 when the folder opened, and its error otherwise.
    TalDirectoryLister lister;
    const bool readable = lister.Open(path);
    steps.push_back("open " + std::to_string(readable ? 0 : lister.LastError()));
    TalDirectoryEntry entry;
    while (lister.Next(entry))
    {
        steps.push_back(entry.Name + " " + std::to_string(entry.Attributes) + " " +
                        std::to_string(entry.Size));
        // The recursion comes right after the folder's own line, and the walk ahead must reproduce
        // that order.
        if (TalWalkAhead::Enters(entry))
            ListerWalk(path + "/" + entry.Name, steps);
    }
    steps.push_back("end");
}

void AheadWalk(TalWalkAhead& walk, std::vector<std::string>& steps)
{
    // OpenFolder is called once at the top of each level, starting with the root. Its Error plays
    // the part of the lister's open result.
    steps.push_back("open " + std::to_string(walk.OpenFolder().Error));
    TalWalkAhead::Entry entry;
    while (walk.Next(entry))
    {
        steps.push_back(entry.File.Name + " " + std::to_string(entry.File.Attributes) + " " +
                        std::to_string(entry.File.Size));
        // Every entry also carries its attributes already coded, and these must equal coding them
        // afresh.
        EXPECT_EQ(entry.AttributesCode, AttributesToCode(entry.File.Attributes));
        // The same walk object serves the nested call. The child's entries come from it until its
        // Next returns false, and then the parent's loop resumes.
        if (TalWalkAhead::Enters(entry.File))
            AheadWalk(walk, steps);
    }
    steps.push_back("end");
}
} // namespace

// Many folders of many entries, more than the walk may hold ahead: the
// reader meets exactly what a lister walking by itself meets, in its order,
// an unreadable folder included.
TEST(TalWalkAhead, GivesTheListersWalkInItsOrder)
{
    ImportFixture fixture;
    // i % 7 and i % 3 spread the 6000 files over 21 folders of 285 or 286 each. Odd numbers get a
    // .Txt suffix, and sizes run from 0 to 4.
    for (int i = 0; i < 6000; ++i)
        fixture.MakeFile("d" + std::to_string(i % 7) + "/e" + std::to_string(i % 3) + "/f" +
                             std::to_string(i) + (i % 2 ? ".Txt" : ""),
                         i % 5);
    fixture.MakeFile("closed/hidden-away", 1);
    // Mode 0 on the folder makes listing it fail with EACCES, and the check below makes sure that
    // failure really is in the expected walk.
    chmod((fixture.Tree() + "/closed").c_str(), 0);
    // Declared after the tree is made and before either walk, so both walks see the closed folder
    // as unreadable.
    RootBypassOff noBypass;

    std::vector<std::string> expected;
    ListerWalk(fixture.Tree(), expected);
    // More than 6000 lines, because besides the files there are the folder entries and an open
    // line and an end line for each folder.
    ASSERT_GT(expected.size(), 6000u);
    ASSERT_NE(std::find(expected.begin(), expected.end(), "open " + std::to_string(EACCES)),
              expected.end());

    std::vector<std::string> steps;
    TalWalkAhead walk(fixture.Tree(), nullptr);
    AheadWalk(walk, steps);
    EXPECT_EQ(steps, expected);
    // Past the end the walk stays ended.
    TalWalkAhead::Entry entry;
    EXPECT_FALSE(walk.Next(entry));
}

TEST(TalWalkAhead, NameSplitAndKeyMatchTheCatalogs)
{
    ImportFixture fixture;
    struct Case
    {
        const char* name;
        std::size_t nameLength;
        bool hasExt;
        const char* key;
    };
    // NameLength counts the bytes before the last dot. So "archive.TAR.Gz" gives 11, and the UTF-8
    // "café" gives 5 because é takes two bytes. A name whose only dot is leading has no extension
    // and keeps its full length. A trailing dot gives an empty extension and the key ",,". The key
    // is the extension lowercased between commas.
    const Case cases[] = {
        {"a.txt", 1, true, ",txt,"}, {"archive.TAR.Gz", 11, true, ",gz,"},
        {".hidden", 7, false, ""},   {"plain", 5, false, ""},
        {"dot.", 3, true, ",,"},     {"caf\xC3\xA9.JPG", 5, true, ",jpg,"},
    };
    for (const Case& item : cases)
        fixture.MakeFile(item.name, 1);
    TalWalkAhead walk(fixture.Tree(), nullptr);
    // Only the root folder is opened, and its entries are read without entering any.
    ASSERT_EQ(walk.OpenFolder().Error, 0);
    std::map<std::string, TalWalkAhead::Entry> seen;
    TalWalkAhead::Entry entry;
    while (walk.Next(entry))
        seen[entry.File.Name] = entry;
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.name);
        ASSERT_EQ(seen.count(item.name), 1u);
        EXPECT_EQ(seen[item.name].NameLength, item.nameLength);
        EXPECT_EQ(seen[item.name].HasExt, item.hasExt);
        EXPECT_EQ(seen[item.name].MatchKey, item.key);
    }
}

// A reader that leaves early: the walk, blocked thousands of entries ahead,
// ends with the walker instead of holding the reader up.
TEST(TalWalkAhead, EndsWhenTheReaderLeaves)
{
    ImportFixture fixture;
    for (int i = 0; i < 9000; ++i)
        fixture.MakeFile("d" + std::to_string(i % 3) + "/f" + std::to_string(i), 0);
    // After taking none, one or 2000 of the first subfolder's entries, the walk is destroyed at
    // the end of each pass with thousands of entries unread. The test only has to return each
    // time.
    for (int taken : {0, 1, 2000})
    {
        SCOPED_TRACE(taken);
        TalWalkAhead walk(fixture.Tree(), nullptr);
        EXPECT_EQ(walk.OpenFolder().Error, 0);
        TalWalkAhead::Entry entry;
        ASSERT_TRUE(walk.Next(entry)); // "."
        ASSERT_TRUE(walk.Next(entry));
        // The second entry is one of the three folders, and OpenFolder then opens it for reading.
        ASSERT_TRUE(TalWalkAhead::Enters(entry.File));
        EXPECT_EQ(walk.OpenFolder().Error, 0);
        for (int i = 0; i < taken; ++i)
            ASSERT_TRUE(walk.Next(entry));
    }
}
