/*
 * Checks that TalSearchResultModel hands back every field of each appended result unchanged and
 * shows the expected texts in its columns. Made derives a whole result from one number, so any row
 * can be rebuilt for comparison after 20000 rows go in through batches of 3000. Rows are sampled
 * at both ends, either side of 4096 and in between. After Clear the model is empty and takes rows
 * again.
 */
#include "search/TalSearchResultModel.h"

#include "tests/support/QtApplication.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
TalSearchResult Made(int i)
{
    TalSearchResult result;
    // Every seventh row is a folder, every eleventh name gets 300 extra characters and every fifth
    // has no extension. Size i << 33 does not fit 32 bits: for i = 1 it is 8589934592.
    result.kind = i % 7 == 0 ? TalSearchResult::FolderKind : TalSearchResult::FileKind;
    result.volumeId = 1 + i % 3;
    result.id = i;
    result.parentId = i / 10;
    result.name = "name" + std::to_string(i) + (i % 11 == 0 ? std::string(300, 'x') : "");
    result.ext = i % 5 == 0 ? "" : "e" + std::to_string(i % 4);
    result.path = result.kind == TalSearchResult::FolderKind ? "/v/f" + std::to_string(i) : "";
    // Runs of rows in the same folder, as a search reads them.
    result.shownPath = "/media/disk/folder" + std::to_string(i / 10) + "/";
    // Volumes that come back after others.
    result.volumeName = "Disk " + std::to_string(result.volumeId);
    result.creationTime = i + 0.25;
    result.lastAccessTime = i + 0.5;
    result.lastWriteTime = i + 0.75;
    result.attributes = i % 64;
    result.foldersCount = i % 13;
    result.filesCount = i % 17;
    result.size = static_cast<std::int64_t>(i) << 33;
    return result;
}
} // namespace

// Rows packed by the model come back as they went in, over several blocks of
// rows and of texts, with shared folder paths and volume names.
TEST(TalSearchResultModel, RowsComeBackAsTheyWentIn)
{
    EnsureApplication();
    TalSearchResultModel model;
    constexpr int Count = 20000;
    // Seven batches: six of 3000 and a last one of 2000.
    for (int first = 0; first < Count; first += 3000)
    {
        std::vector<TalSearchResult> batch;
        for (int i = first; i < std::min(Count, first + 3000); ++i)
            batch.push_back(Made(i));
        model.Append(batch);
        // Append empties the vector it is given.
        EXPECT_TRUE(batch.empty());
    }
    ASSERT_EQ(model.rowCount(), Count);
    for (int i : {0, 1, 5, 7, 11, 4095, 4096, 4097, 9999, Count - 1})
    {
        SCOPED_TRACE(i);
        const TalSearchResult expected = Made(i);
        const TalSearchResult got = model.Result(i);
        EXPECT_EQ(got.kind, expected.kind);
        EXPECT_EQ(got.volumeId, expected.volumeId);
        EXPECT_EQ(got.id, expected.id);
        EXPECT_EQ(got.parentId, expected.parentId);
        EXPECT_EQ(got.name, expected.name);
        EXPECT_EQ(got.ext, expected.ext);
        EXPECT_EQ(got.path, expected.path);
        EXPECT_EQ(got.shownPath, expected.shownPath);
        EXPECT_EQ(got.volumeName, expected.volumeName);
        EXPECT_EQ(got.creationTime, expected.creationTime);
        EXPECT_EQ(got.lastAccessTime, expected.lastAccessTime);
        EXPECT_EQ(got.lastWriteTime, expected.lastWriteTime);
        EXPECT_EQ(got.attributes, expected.attributes);
        EXPECT_EQ(got.foldersCount, expected.foldersCount);
        EXPECT_EQ(got.filesCount, expected.filesCount);
        EXPECT_EQ(got.size, expected.size);
        // What the list shows of it.
        EXPECT_EQ(model.index(i, TalSearchResultModel::NameColumn).data().toString().toStdString(),
                  expected.name);
        // Folders show <DIR> in the extension column.
        EXPECT_EQ(model.index(i, TalSearchResultModel::ExtColumn).data().toString().toStdString(),
                  expected.kind == TalSearchResult::FolderKind ? "<DIR>" : expected.ext);
        EXPECT_EQ(model.index(i, TalSearchResultModel::PathColumn).data().toString().toStdString(),
                  expected.shownPath);
        EXPECT_EQ(
            model.index(i, TalSearchResultModel::VolumeColumn).data().toString().toStdString(),
            expected.volumeName);
    }
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
    // Made(3) has volume 1 + 3 % 3 = 1, so its volume name must read Disk 1 after the clear.
    std::vector<TalSearchResult> again{Made(3)};
    model.Append(again);
    EXPECT_EQ(model.Result(0).volumeName, "Disk 1");
}
