// Checksums written by an import and kept by an update, compared with
// Debian's xxhsum -H2 on the same files.
#include "import/TalVolumeChecksums.h"

#include "import/TalVolumeScanner.h"
#include "import/TalVolumeUpdater.h"
#include "tests/import/ImportFixture.h"
#include "tests/import/RecordingObserver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RootBypassOff.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace
{
namespace fs = std::filesystem;

// Runs a shell command with its output thrown away; the braces make one redirection cover every
// command joined by && inside. A nonzero exit status fails the assertion, which returns from this
// helper only, so the calling test goes on.
void Shell(const std::string& command)
{
    ASSERT_EQ(std::system(("{ " + command + "; } >/dev/null 2>&1").c_str()), 0) << command;
}

// Path below the tree -> hash, for every regular file, as xxhsum prints it.
std::map<std::string, std::string> Xxhsum(const std::string& tree)
{
    std::map<std::string, std::string> sums;
    // find -type f passes only regular files, so the symlink and the fifo get no hash, and -exec
    // with + hands many paths to one xxhsum run. Errors go to /dev/null, so an unreadable file is
    // simply missing from the map; if popen fails the map stays empty.
    FILE* pipe = ::popen(
        ("cd '" + tree + "' && find . -type f -exec xxhsum -H2 {} + 2>/dev/null").c_str(), "r");
    char line[4096];
    while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr)
    {
        std::string text(line);
        // Drops the newline that fgets keeps, so the key ends with the file's own name.
        text.erase(text.find_last_not_of('\n') + 1);
        // Each line is 32 hex digits, two spaces, then the path: for "<hash>  ./a.txt", substr(34)
        // gives "./a.txt" and substr(0, 32) the hash.
        sums[text.substr(34)] = text.substr(0, 32); // "<32 hex>  ./path"
    }
    if (pipe != nullptr)
        ::pclose(pipe);
    return sums;
}

class TalVolumeChecksumsTest : public ::testing::Test
{
  protected:
    TalVolumeChecksumsTest()
    {
        fixture.MakeFile("a.txt", 10);
        fixture.MakeFile("sub/empty", 0);
        Shell("head -c 3000001 /dev/urandom > '" + fixture.Tree() + "/sub/random.bin'");
        // Makes a 9M file that is mostly holes, with one byte 'x' at offset 5000000; conv=notrunc
        // keeps dd from cutting the file off after that byte, so it keeps its 9M size.
        Shell("truncate -s 9M '" + fixture.Tree() + "/sub/sparse' && printf x | dd of='" +
              fixture.Tree() + "/sub/sparse' bs=1 seek=5000000 conv=notrunc");
        fs::create_symlink("a.txt", fixture.Tree() + "/link");
        // Opening a fifo for reading blocks until a writer appears, so the import has to leave it
        // unhashed.
        Shell("mkfifo '" + fixture.Tree() + "/pipe'");
    }

    TalVolumeScanner::Outcome Import(bool checksums)
    {
        TalVolumeScanner scanner(&fixture.Catalog, &observer, nullptr);
        TalVolumeChecksums writer;
        if (checksums)
            scanner.SetChecksums(&writer);
        // running is set only while Import runs, so an OnEvents callback can call RequestStop on
        // the live scanner; it goes back to null before the local scanner is destroyed.
        running = &scanner;
        const TalVolumeScanner::Outcome outcome =
            scanner.Import({fixture.Tree(), "Vol", "", 0}).outcome;
        running = nullptr;
        return outcome;
    }

    TalVolumeUpdater::Outcome Update(bool checksums)
    {
        TalVolumeUpdater updater(&fixture.Catalog, &observer, nullptr);
        TalVolumeChecksums writer;
        if (checksums)
            updater.SetChecksums(&writer);
        return updater.Update({1, ""}).outcome;
    }

    // Path below the tree -> stored hash, with the same "./" form as Xxhsum.
    std::map<std::string, std::string> Stored() const
    {
        std::map<std::string, std::string> stored;
        for (const std::string& row :
             fixture.Rows("select coalesce(d.Path || d.Name || '/', '') || f.Name || "
                          "coalesce('.' || f.Ext, '') || '|' || c.Algorithm || '|' || c.Value "
                          "from Files1 f join Checksums1 c on c.Id = f.Id "
                          "left join Folders1 d on d.Id = f.ParentId"))
        {
            // Each row is "path|algorithm|hash". For a top-level file the left join finds no
            // folder, coalesce gives '' and the path is just "a.txt"; for a file in sub, the
            // folder's Path (tree + "/") and "sub/" come first, and stripping the tree prefix
            // leaves "sub/random.bin".
            const std::size_t bar = row.find('|');
            std::string path = row.substr(0, bar);
            const std::string tree = fixture.Tree() + "/";
            if (path.rfind(tree, 0) == 0)
                path = path.substr(tree.size());
            // "XXH3-128|" is 9 characters, so bar + 10 skips the first bar, the algorithm and its
            // bar, and leaves only the hash.
            EXPECT_EQ(row.substr(bar + 1, 9), "XXH3-128|");
            stored["./" + path] = row.substr(bar + 10);
        }
        return stored;
    }

    std::vector<std::string> Tables() const
    {
        // Matches every schema object whose name contains Checksums, so a table or any other
        // object the option left behind would show up here.
        return fixture.Rows("select name from sqlite_master where name like '%Checksums%' "
                            "order by name");
    }

    ImportFixture fixture;
    MessageRecorder messages;
    RecordingObserver observer;
    TalVolumeScanner* running = nullptr;
};

TEST_F(TalVolumeChecksumsTest, ImportWritesOneRowPerRegularFileAgreeingWithXxhsum)
{
    ASSERT_EQ(Import(true), TalVolumeScanner::Outcome::Created);
    const std::map<std::string, std::string> expected = Xxhsum(fixture.Tree());
    // Four regular files: a.txt, sub/empty, sub/random.bin and sub/sparse.
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_EQ(Stored(), expected); // neither the link nor the pipe
    EXPECT_EQ(Tables(), (std::vector<std::string>{"Checksums1", "Checksums1_Value"}));
}

TEST_F(TalVolumeChecksumsTest, WithoutTheOptionNoTableIsMadeAndNoneIsKept)
{
    ASSERT_EQ(Import(false), TalVolumeScanner::Outcome::Created);
    EXPECT_TRUE(Tables().empty());
    ASSERT_EQ(Update(false), TalVolumeUpdater::Outcome::Updated);
    EXPECT_TRUE(Tables().empty());

    // Turned on later, an update hashes every file, unchanged ones too.
    ASSERT_EQ(Update(true), TalVolumeUpdater::Outcome::Updated);
    EXPECT_EQ(Stored(), Xxhsum(fixture.Tree()));
    // And off again, the volume's checksums go rather than go stale.
    ASSERT_EQ(Update(false), TalVolumeUpdater::Outcome::Updated);
    EXPECT_TRUE(Tables().empty());
}

TEST_F(TalVolumeChecksumsTest, UpdateKeepsUnchangedFilesUnreadAndHashesTheOthers)
{
    ASSERT_EQ(Import(true), TalVolumeScanner::Outcome::Created);
    // Taken while every file could still be read.
    const std::map<std::string, std::string> before = Stored();
    // Unchanged but unreadable: its checksum can only have been copied.
    ::chmod((fixture.Tree() + "/sub/random.bin").c_str(), 0);
    Shell("printf more >> '" + fixture.Tree() + "/a.txt'");
    fixture.MakeFile("sub/new.txt", 7);
    fs::remove(fixture.Tree() + "/sub/empty");
    {
        RootBypassOff bypassOff;
        // Only the update runs inside RootBypassOff's scope, so mode 0 makes random.bin unreadable
        // to it; reading it again would fail, so the same hash afterwards shows it was copied.
        ASSERT_EQ(Update(true), TalVolumeUpdater::Outcome::Updated);
    }
    ::chmod((fixture.Tree() + "/sub/random.bin").c_str(), 0600);
    const std::map<std::string, std::string> after = Stored();
    EXPECT_EQ(after, Xxhsum(fixture.Tree()));
    EXPECT_EQ(after.at("./sub/random.bin"), before.at("./sub/random.bin"));
    EXPECT_NE(after.at("./a.txt"), before.at("./a.txt"));
    EXPECT_EQ(Tables(), (std::vector<std::string>{"Checksums1", "Checksums1_Value"}));
}

TEST_F(TalVolumeChecksumsTest, StopWhileReadingRollsEverythingBack)
{
    // Large enough that the walk waits for the reader, which shows it at once.
    Shell("truncate -s 6G '" + fixture.Tree() + "/sub/large'");
    // Requests the stop at the first event after a status line beginning "Checksums: " has
    // appeared; outside Import running is null and the callback does nothing.
    observer.OnEvents = [this]
    {
        if (running != nullptr && !observer.Statuses.empty() &&
            observer.Statuses.back().rfind("Checksums: ", 0) == 0)
            running->RequestStop();
    };
    // NotCreated, no Checksums tables and no Volumes row: the stop undid every write of the
    // import, not just the hashing.
    EXPECT_EQ(Import(true), TalVolumeScanner::Outcome::NotCreated);
    EXPECT_TRUE(Tables().empty());
    EXPECT_EQ(fixture.Row("select count(*) from Volumes"), "0");
    // Searches back from the last status for the latest checksum progress line, which has to
    // report gigabytes read and end with a per-second rate.
    const auto shown =
        std::find_if(observer.Statuses.rbegin(), observer.Statuses.rend(),
                     [](const std::string& text) { return text.rfind("Checksums: ", 0) == 0; });
    ASSERT_NE(shown, observer.Statuses.rend());
    EXPECT_NE(shown->find(" GB read, "), std::string::npos) << *shown;
    EXPECT_EQ(shown->substr(shown->size() - 2), "/s") << *shown;
}
} // namespace
