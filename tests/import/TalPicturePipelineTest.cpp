// Pictures and movies in the import: real files described by the helper
// processes, and answers of a stand-in where a real file cannot show a case.
#include "import/TalDescribeQueue.h"
#include "import/TalDescriptionPipeline.h"
#include "import/TalMovieStrip.h"
#include "import/TalVolumeScanner.h"
#include "tests/import/ImportFixture.h"
#include "tests/import/RecordingObserver.h"
#include "tests/support/MessageRecorder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <sqlite3.h>
#include <zlib.h>

namespace
{
using Outcome = TalVolumeScanner::Outcome;
using Kind = TalDescribeRequest::Kind;

// SetUp skips every test of the fixture when this photo or the sound below is missing.
const std::string GoexifFolder = "/usr/share/gocode/src/github.com/rwcarlsen/goexif/exif";
const std::string RealPhoto = GoexifFolder + "/sample1.jpg";
const std::string RealSound = "/usr/share/sounds/alsa/Front_Center.wav";

// Single-quotes text for the shell: each ' inside becomes '\'' (close the quote, an escaped quote,
// reopen), so it's becomes 'it'\''s'.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void Shell(const std::string& command)
{
    // Output and errors are discarded; a nonzero status fails the assertion and shows the command.
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

std::string ReadBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    // Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first column of the first row, inflated by zlib itself; "<null>" for NULL.
std::string Inflated(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    std::string out = "<no row>";
    // "<no row>" stays when the query fails to prepare or returns no row.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
    {
        out = "<null>";
        // Any column that is not a BLOB, text included, reads as "<null>".
        if (sqlite3_column_type(statement, 0) == SQLITE_BLOB)
        {
            // The output buffer is 1 << 22 bytes (4 MiB). uncompress shrinks size to the bytes it
            // actually wrote, and output that does not fit makes it fail, which also reads as
            // "<not zlib>".
            std::string bytes(1 << 22, '\0');
            uLongf size = bytes.size();
            out = uncompress(reinterpret_cast<Bytef*>(bytes.data()), &size,
                             static_cast<const Bytef*>(sqlite3_column_blob(statement, 0)),
                             static_cast<uLong>(sqlite3_column_bytes(statement, 0))) == Z_OK
                      ? bytes.substr(0, size)
                      : "<not zlib>";
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return out;
}

// Width x height from a JPEG's frame header, or "no JPEG".
std::string JpegSize(const std::string& jpeg)
{
    const auto* b = reinterpret_cast<const unsigned char*>(jpeg.data());
    // A JPEG must start with the bytes FF D8.
    if (jpeg.size() < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return "no JPEG";
    std::size_t at = 2;
    // Each segment is FF, a marker byte and a big-endian length that counts itself but not the two
    // marker bytes, hence the step of 2 + length. The walk stops at the first byte that is not FF,
    // or when fewer than ten bytes remain for the reads below.
    while (at + 9 < jpeg.size() && b[at] == 0xFF)
    {
        const unsigned marker = b[at + 1];
        const std::size_t length = (b[at + 2] << 8) | b[at + 3];
        // Markers C0 to CF, except C4, C8 and CC, start a frame header; there the height sits at
        // offsets 5-6 and the width at 7-8, so the result reads width x height.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return std::to_string((b[at + 7] << 8) | b[at + 8]) + "x" +
                   std::to_string((b[at + 5] << 8) | b[at + 6]);
        at += 2 + length;
    }
    return "no frame header";
}

TalMovieStrip::Frame Plain(std::int32_t width, std::int32_t height)
{
    TalMovieStrip::Frame frame;
    frame.Width = width;
    frame.Height = height;
    // Every byte is 200, so the frame is a uniform grey.
    frame.Pixels.assign(static_cast<std::size_t>(width) * height * 3, 200);
    return frame;
}

// Answers every file with what the test put in for its name's stem, at once.
class CannedJobs : public TalDescribeJobs
{
  public:
    // Answers at once from Results by the file name's stem, so x/five.mkv gets Results["five"].
    // operator[] gives a default result for a stem that is not listed. Every request is kept so
    // that tests can inspect what was asked.
    void Submit(std::int32_t fileId, const TalDescribeRequest& request) override
    {
        const std::string stem = std::filesystem::path(request.FileName).stem().string();
        Requests.push_back(request);
        _m_Ready.push_back({fileId, request.RequestKind, Results[stem]});
    }
    std::vector<Answer> Collect(int) override
    {
        std::vector<Answer> answers;
        answers.swap(_m_Ready);
        return answers;
    }
    // Outstanding counts answers submitted but not yet collected; nothing is ever left waiting.
    std::size_t GetOutstanding() const override { return _m_Ready.size(); }
    std::size_t GetWaiting() const override { return 0; }

    std::map<std::string, TalDescribeResult> Results;
    std::vector<TalDescribeRequest> Requests;

  private:
    std::vector<Answer> _m_Ready;
};

class TalPicturePipelineTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running.
        if (!std::filesystem::exists(RealPhoto) || !std::filesystem::exists(RealSound))
            GTEST_SKIP() << "Debian's sample photos and sounds are missing";
        // png is listed for both images and media, which PngInBothLists relies on.
        lists.SetStored(TalExtensionLists::Image, "jpg,jpeg,png");
        lists.SetStored(TalExtensionLists::Media, "wav,mkv,png");
        lists.SetStored(TalExtensionLists::Text, "txt");
        lists.SetStored(TalExtensionLists::Zip, "zip");
        // Helper log lines are collected so that tests can check the crash and timeout messages.
        helperOptions.Log = [this](const std::string& line) { logged.push_back(line); };
    }

    // helpers: how many helper processes; 0 describes each file at once in this process.
    TalVolumeScanner::Result Import(const std::string& name, int helpers = 2,
                                    TalDescribeJobs* jobs = nullptr)
    {
        // A new pipeline for each call picks up options and lists as the test has changed them
        // since the previous import.
        TalDescriptionPipeline pipeline(options, lists);
        pipeline.SetHelpers(helperOptions, helpers);
        pipeline.SetDescribeJobs(jobs);
        TalVolumeScanner scanner(&fixture.Catalog, &observer, &pipeline);
        // scanner_ points at the live scanner only while Import runs, so observer callbacks can
        // call RequestStop; it is cleared before the scanner goes out of scope.
        scanner_ = &scanner;
        const auto result = scanner.Import({fixture.Tree(), name, "", 0});
        scanner_ = nullptr;
        return result;
    }

    std::string Place(const std::string& source, const std::string& relative)
    {
        const std::string target = fixture.Tree() + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(target).parent_path());
        // copy_file with default options throws if the target exists, so each relative path can be
        // placed only once per test.
        std::filesystem::copy_file(source, target);
        return target;
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& message : messages.Messages)
            texts.push_back(message.title + ": " + message.text);
        return texts;
    }

    ImportFixture fixture;
    RecordingObserver observer;
    MessageRecorder messages;
    TalImportOptions options;
    TalExtensionLists lists;
    TalDescribeHelperOptions helperOptions;
    std::vector<std::string> logged;
    TalVolumeScanner* scanner_ = nullptr;
};
} // namespace

TEST_F(TalPicturePipelineTest, WorkedExampleWithARealJpeg)
{
    // a.txt is 10 bytes; emptying the text list leaves it undescribed, so only the photo gets a
    // comment and a thumbnail.
    fixture.MakeFile("a.txt", 10);
    const std::string photo = Place(RealPhoto, "x/y.jpg");
    const std::int64_t photoSize = static_cast<std::int64_t>(std::filesystem::file_size(photo));
    lists.SetStored(TalExtensionLists::Text, ""); // only jpg is listed, for images

    ASSERT_EQ(Import("D").outcome, Outcome::Created);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"INFO: Volume created!"}));
    const std::string tree = fixture.Tree() + "/";
    // The root path ends in a slash; the root holds one folder (x) and two files, and its size is
    // 10 plus the photo.
    EXPECT_EQ(fixture.Row("select Id, Path, FoldersCount, FilesCount, Size from Volumes"),
              "1|" + tree + "|1|2|" + std::to_string(10 + photoSize));
    // Ids follow the listing order; the folder is the first row of its table.
    EXPECT_EQ(fixture.Rows("select ParentId, Name, Ext, FileType, Comment is null from Files1 "
                           "order by Name"),
              (std::vector<std::string>{"0|a|txt|0|1", "1|y|jpg|1|0"}));
    EXPECT_EQ(fixture.Row("select Id, ParentId, Name, Path, FoldersCount, FilesCount, Size "
                          "from Folders1"),
              "1|0|x|" + tree + "|0|1|" + std::to_string(photoSize));
    // The stored comment is zlib data; inflated, it must include the width and end in a single
    // NUL, with none before it.
    const std::string description =
        Inflated(fixture.CatalogPath, "select Comment from Files1 where Name = 'y'");
    EXPECT_NE(description.find("Width: 500"), std::string::npos) << description;
    EXPECT_NE(description.find("NIKON"), std::string::npos) << description;
    EXPECT_EQ(description.find('\0'), description.size() - 1);
    // One data row belongs to y, with DataType 2, the thumbnail type in these tests; the 128 x 96
    // thumbnail after it keeps the photo's proportions with 128 as the longer side.
    EXPECT_EQ(fixture.Rows("select d.FileId = f.Id, d.DataType from FilesData1 d, Files1 f "
                           "where f.Name = 'y'"),
              (std::vector<std::string>{"1|2"}));
    // The thumbnail's longer side is the chosen 128 pixels.
    EXPECT_EQ(JpegSize(Inflated(fixture.CatalogPath, "select Data from FilesData1")), "128x96");
    // Imports with no archives add no archive rows, and the Status totals match the volume row.
    EXPECT_EQ(fixture.Row("select count(*) from Archives1"), "0");
    EXPECT_EQ(fixture.Row("select VolumesCount, FoldersCount, FilesCount, Size from Status"),
              "1|1|2|" + std::to_string(10 + photoSize));
}

TEST_F(TalPicturePipelineTest, PngInBothListsGoesToMediaWithImageDescriptionOff)
{
    // A small real PNG is made from the tool's built-in logo, next to a sound saved under a .png
    // name.
    Shell("convert logo: -resize 25% " + Quoted(fixture.Tree() + "/picture.png"));
    Place(RealSound, "tone.png"); // a sound by its content
    // With image description on, png goes to the image describer: picture gets FileType 1 and a
    // thumbnail, while the sound fails as a picture and stays FileType 0 with nothing stored.
    ASSERT_EQ(Import("Images on").outcome, Outcome::Created);
    EXPECT_EQ(fixture.Rows("select f.Name, f.FileType, d.DataType from Files1 f left join "
                           "FilesData1 d on d.FileId = f.Id order by f.Name"),
              (std::vector<std::string>{"picture|1|2", "tone|0|<null>"}));

    // With image description off, the same files go to media: the sound becomes FileType 2 with an
    // Audio comment, and the picture FileType 0. Each import makes a new volume, so these rows are
    // in Files2.
    options.ImageDescription = false;
    ASSERT_EQ(Import("Images off").outcome, Outcome::Created);
    EXPECT_EQ(fixture.Rows("select f.Name, f.FileType, d.DataType from Files2 f left join "
                           "FilesData2 d on d.FileId = f.Id order by f.Name"),
              (std::vector<std::string>{"picture|0|<null>", "tone|2|<null>"}));
    EXPECT_NE(Inflated(fixture.CatalogPath, "select Comment from Files2 where Name = 'tone'")
                  .find("Audio"),
              std::string::npos);
}

TEST_F(TalPicturePipelineTest, AnswersAreStoredByTheRulesOfEachStep)
{
    const std::string jpeg = ReadBytes(RealPhoto);
    CannedJobs jobs;
    // Read, with no information: the thumbnail still, FileType 0.
    jobs.Results["empty"] = {true, "", jpeg, 2, {}, {}, false};
    // Not a picture, or its helper lost: nothing, even with a thumbnail in hand.
    jobs.Results["lost"] = {false, "text", jpeg, 2, {}, {}, false};
    // In the expected rows, the stored DataType equals each answer's fourth value, 1 for bmp and 2
    // for empty, while -1 stores no data row but keeps the comment.
    jobs.Results["bmp"] = {true, "Width: 1", "BM-bytes", 1, {}, {}, false};
    jobs.Results["noformat"] = {true, "Width: 2", "bytes", -1, {}, {}, false};
    for (const char* name : {"empty.jpg", "lost.jpg", "bmp.jpg", "noformat.jpg"})
        fixture.MakeFile(name, 1);
    ASSERT_EQ(Import("Canned", 2, &jobs).outcome, Outcome::Created);
    EXPECT_EQ(fixture.Rows("select f.Name, f.FileType, f.Comment is null, d.DataType from Files1 "
                           "f left join FilesData1 d on d.FileId = f.Id order by f.Name"),
              (std::vector<std::string>{"bmp|1|0|1", "empty|0|1|2", "lost|0|1|<null>",
                                        "noformat|1|0|<null>"}));
    EXPECT_EQ(Inflated(fixture.CatalogPath, "select Data from FilesData1 where FileId = "
                                            "(select Id from Files1 where Name = 'empty')"),
              jpeg);
    // One request per file; the first asks for the default thumbnail size of 128.
    ASSERT_EQ(jobs.Requests.size(), 4u);
    EXPECT_EQ(jobs.Requests[0].ThumbnailPixelSize, 128);

    // Thumbnails off: the size asked is 0 and a thumbnail in hand is not stored.
    options.ImageThumbnail = false;
    options.ImageThumbnailSize = "abc";
    ASSERT_EQ(Import("No thumbnails", 2, &jobs).outcome, Outcome::Created);
    EXPECT_EQ(fixture.Row("select count(*) from FilesData2"), "0");
    EXPECT_EQ(jobs.Requests.back().ThumbnailPixelSize, 0);
    options.ImageThumbnail = true;
    // With thumbnails on, the unreadable size falls back to 96, the same fallback NumberOf("abc",
    // 96) gives in the options tests.
    ASSERT_EQ(Import("Size not a number", 2, &jobs).outcome, Outcome::Created);
    EXPECT_EQ(jobs.Requests.back().ThumbnailPixelSize, 96);
}

TEST_F(TalPicturePipelineTest, FiveFramesOf320By240MakeAStripReducedTo640)
{
    CannedJobs jobs;
    const std::string frame = TalMovieStrip::WriteBitmap(Plain(320, 240));
    // five answers with five good frames, gap with one empty frame among them, and none with no
    // frames at all.
    jobs.Results["five"] = {
        true, "Video: 320 x 240", "", -1, std::vector<std::string>(5, frame), {}, false};
    jobs.Results["gap"] = {true, "Video", "", -1, {frame, "", frame, frame, frame}, {}, false};
    jobs.Results["none"] = {true, "Audio only", "", -1, {}, {}, false};
    for (const char* name : {"five.mkv", "gap.mkv", "none.mkv"})
        fixture.MakeFile(name, 1);
    ASSERT_EQ(Import("Movies", 2, &jobs).outcome, Outcome::Created);
    // FrameCount 5 is the default MediaThumbnailCount.
    EXPECT_EQ(jobs.Requests.front().FrameCount, 5);
    EXPECT_EQ(jobs.Requests.front().RequestKind, Kind::Media);
    // 1616 x 240 within a longer side of 5 x 128: each frame about 127 pixels wide.
    EXPECT_EQ(fixture.Rows("select f.Name, f.FileType, d.DataType from Files1 f left join "
                           "FilesData1 d on d.FileId = f.Id order by f.Name"),
              (std::vector<std::string>{"five|2|2", "gap|2|<null>", "none|2|<null>"}));
    // 640 / 1616 scales the height of 240 to 95.05, stored as 95. gap and none store nothing,
    // because an empty frame or no frames gives no strip.
    EXPECT_EQ(JpegSize(Inflated(fixture.CatalogPath, "select Data from FilesData1")), "640x95");

    // Frames off: none asked for, none stored.
    options.MediaThumbnail = false;
    ASSERT_EQ(Import("No frames", 2, &jobs).outcome, Outcome::Created);
    EXPECT_EQ(jobs.Requests.back().FrameCount, 0);
    EXPECT_EQ(fixture.Row("select count(*) from FilesData2"), "0");
}

TEST_F(TalPicturePipelineTest, RealMovieGetsItsDescriptionAndStrip)
{
    // A 4-second 320 x 240 test pattern is encoded into a real file for the helper to describe.
    Shell("ffmpeg -v error -f lavfi -i testsrc=duration=4:size=320x240:rate=25 -c:v mpeg4 " +
          Quoted(fixture.Tree() + "/clip.mkv"));
    options.MediaThumbnailCount = "3";
    options.MediaThumbnailSize = "100";
    ASSERT_EQ(Import("Clip").outcome, Outcome::Created);
    // FileType 2 is the media type, and the comment must mention 320; for the strip, 240 x 300 /
    // 968 is 74.4, stored as 74.
    EXPECT_EQ(fixture.Row("select FileType from Files1"), "2");
    EXPECT_NE(Inflated(fixture.CatalogPath, "select Comment from Files1").find("320"),
              std::string::npos);
    // 3 x 320 + 2 x 4 = 968 x 240 within 300 pixels.
    EXPECT_EQ(JpegSize(Inflated(fixture.CatalogPath, "select Data from FilesData1")), "300x74");
}

TEST_F(TalPicturePipelineTest, HelpersKeepTheRowsAndIdsOfOneThread)
{
    int photos = 0;
    // Sample photos are spread over three folders by a running count, so files come from several
    // folders.
    for (const auto& entry : std::filesystem::directory_iterator(GoexifFolder + "/samples"))
        if (entry.path().extension() == ".jpg")
            Place(entry.path().string(), "photos/" + std::to_string(photos++ % 3) + "/" +
                                             entry.path().filename().string());
    Place(RealPhoto, "sample.jpg");
    Place(RealSound, "sounds/center.wav");
    Shell("ffmpeg -v error -f lavfi -i testsrc=duration=2:size=160x120:rate=10 -c:v mpeg4 " +
          Quoted(fixture.Tree() + "/clip.mkv"));
    fixture.MakeFile("notes.txt", 40);
    // The archive holds folder 0's photos, so archive rows are part of the comparison.
    Shell("cd " + Quoted(fixture.Tree()) + " && zip -qr pack.zip photos/0");
    ASSERT_GT(photos, 10);

    // The same tree is imported twice, first described in this process and then through two
    // helpers; the volumes land in tables 1 and 2.
    ASSERT_EQ(Import("One thread", 0).outcome, Outcome::Created);
    ASSERT_EQ(Import("Two helpers", 2).outcome, Outcome::Created);
    // Every column but the last access, which the first import's reading moved.
    const std::map<std::string, std::string> columns = {
        {"Folders", "Id, ParentId, Name, Path, CreationTime, LastWriteTime, Attributes, "
                    "FoldersCount, FilesCount, Size, Comment"},
        {"Files", "Id, ParentId, Name, Ext, CreationTime, LastWriteTime, Attributes, Size, "
                  "FileType, hex(Comment)"},
        {"FilesData", "FileId, DataType, hex(Data)"},
        {"Archives", "*"}};
    // Rows are compared in rowid order, so equal Ids and parents show that helpers keep the order
    // a single thread gives; blobs are compared as hex text.
    for (const auto& [table, list] : columns)
    {
        SCOPED_TRACE(table);
        const std::vector<std::string> one =
            fixture.Rows("select " + list + " from " + table + "1 order by rowid");
        const std::vector<std::string> two =
            fixture.Rows("select " + list + " from " + table + "2 order by rowid");
        EXPECT_FALSE(one.empty());
        EXPECT_EQ(one.size(), two.size());
        EXPECT_TRUE(one == two); // too long to print
    }
    // The samples are mostly EXIF blocks without a picture: those stay undescribed.
    EXPECT_EQ(fixture.Row("select count(*) > 5 from Files2 where Ext = 'jpg' and FileType = 1"),
              "1");
    // The clip gets one data row, its frame strip, and the sound is typed as media.
    EXPECT_EQ(fixture.Row("select count(*) from FilesData2 d join Files2 f on f.Id = d.FileId "
                          "where f.Name = 'clip'"),
              "1");
    EXPECT_EQ(fixture.Row("select FileType from Files2 where Name = 'center'"), "2");
    // The streamed message is only evaluated when the expectation fails, that is, when logged has
    // a first line.
    EXPECT_TRUE(logged.empty()) << logged.front();
}

TEST_F(TalPicturePipelineTest, CrashingAndHangingFilesCostOnlyTheirDescription)
{
    // By their names and the log lines below, these two files make a describer crash and spin.
    const std::string fixtures = std::string(QUARNEL_FIXTURES) + "/describers/";
    Place(fixtures + "jpeg_exif_crashes_freeimage.jpg", "crash.jpg");
    Place(fixtures + "mkv_mediainfo_spins.mkv", "spins.mkv");
    Place(RealPhoto, "good.jpg");
    fixture.MakeFile("notes.txt", 5);
    // 1500 ms bounds the wait for the spinning file, and the log line must quote that figure.
    helperOptions.TimeoutMs = 1500;
    ASSERT_EQ(Import("Hostile").outcome, Outcome::Created);
    // Lost descriptions reach the log, not the user messages, and the import still succeeds.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"INFO: Volume created!"}));
    // Both problem files are stored undescribed with FileType 0, while notes.txt, a listed text
    // file, gets FileType 5.
    EXPECT_EQ(fixture.Rows("select f.Name, f.FileType, d.DataType from Files1 f left join "
                           "FilesData1 d on d.FileId = f.Id order by f.Name"),
              (std::vector<std::string>{"crash|0|<null>", "good|1|2", "notes|5|<null>",
                                        "spins|0|<null>"}));
    ASSERT_EQ(logged.size(), 2u);
    // Helpers may finish in any order, so the two lines are sorted before matching; crash sorts
    // before spins.
    std::sort(logged.begin(), logged.end());
    EXPECT_NE(logged[0].find("crash.jpg: no description, the helper ended by signal"),
              std::string::npos)
        << logged[0];
    EXPECT_NE(logged[1].find("spins.mkv: no description, no answer within 1500 ms"),
              std::string::npos)
        << logged[1];
}

TEST_F(TalPicturePipelineTest, StopWhileWaitingForHelpersEndsTheImport)
{
    Place(std::string(QUARNEL_FIXTURES) + "/describers/mkv_mediainfo_spins.mkv", "spins.mkv");
    // A two-minute timeout keeps the helper waiting far longer than the test, so only the stop can
    // end the wait.
    helperOptions.TimeoutMs = 120000;
    int passes = 0;
    // The fourth event falls within the wait for the helper, when scanner_ is set because Import
    // is still running.
    observer.OnEvents = [&]
    {
        // Count, file, then the passes of the wait for the helper.
        if (++passes == 4)
            scanner_->RequestStop();
    };
    // The stop gives NotCreated, no volume row and no timeout line in the log; passes staying at 4
    // shows that no event came after the stop.
    ASSERT_EQ(Import("Stopped").outcome, Outcome::NotCreated);
    EXPECT_EQ(passes, 4);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"INFO: Volume not created!"}));
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(fixture.Row("select count(*) from Volumes"), "0");
}
