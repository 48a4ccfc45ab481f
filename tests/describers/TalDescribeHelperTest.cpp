/*
 * Tests TalDescribeHelper and TalDescribeHelperPool by comparing their results with an in-process
 * TalDescribeWorker on the same requests. It also feeds them the TestCrash and TestHang request
 * kinds, damaged pictures and clips, a PNG with an oversized header, and a missing helper program.
 * The fixture's options collect every log line in _m_Log, so tests can check the exact message for
 * each lost file and that nothing else is logged. Test files are made in a TempDir with
 * ImageMagick, ffmpeg and python3; others come from system folders and QUARNEL_FIXTURES.
 */
#include "describers/TalDescribeHelper.h"

#include "describers/TalDescribeHelperPool.h"
#include "describers/TalDescribeWorker.h"
#include "tests/describers/MediaFiles.h"

#include <algorithm>
#include <clocale>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
using Kind = TalDescribeRequest::Kind;

// FrameCount defaults to 0; the media requests below ask for 2 or 4 frames.
TalDescribeRequest Request(Kind kind, const std::string& file, std::int32_t frames = 0)
{
    TalDescribeRequest request;
    request.RequestKind = kind;
    request.FileName = file;
    request.FrameCount = frames;
    return request;
}

class TalDescribeHelperTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { std::setlocale(LC_ALL, "C.UTF-8"); }

    // The log callback captures the fixture, so each helper is created inside a test body and goes
    // away with it.
    TalDescribeHelperOptions Options(int timeoutMs = 20000)
    {
        TalDescribeHelperOptions options;
        options.TimeoutMs = timeoutMs;
        options.TestHooks = true;
        options.Log = [this](const std::string& line) { _m_Log.push_back(line); };
        return options;
    }

    std::string Photo() { return std::string(GoexifFolder) + "/sample1.jpg"; }
    // Four seconds at 25 frames/s gives 100 frames of 320x240 ffv1 video in an AVI file.
    std::string Clip() { return MakeCountingClip(_m_Dir, "clip.avi", "-c:v ffv1", 4); }

    TempDir _m_Dir;
    std::vector<std::string> _m_Log;
};

void ExpectSame(const TalDescribeResult& a, const TalDescribeResult& b)
{
    EXPECT_EQ(a.Described, b.Described);
    EXPECT_EQ(a.Text, b.Text);
    EXPECT_EQ(a.ThumbnailFormat, b.ThumbnailFormat);
    EXPECT_EQ(a.Thumbnail, b.Thumbnail);
    EXPECT_EQ(a.Frames, b.Frames);
}
} // namespace

TEST_F(TalDescribeHelperTest, HelperGivesWhatTheDescribersGiveInProcess)
{
    // Covers a good photo, a clip and a sound each asking for 4 frames, and a file that is not a
    // picture at all.
    const std::vector<TalDescribeRequest> requests = {
        Request(Kind::Image, Photo()),
        Request(Kind::Media, Clip(), 4),
        Request(Kind::Media, AlsaSound, 4),
        Request(Kind::Image, _m_Dir.Write("no.jpg", "not a picture")),
    };
    TalDescribeWorker worker;
    TalDescribeHelper helper(Options());
    for (const TalDescribeRequest& request : requests)
    {
        SCOPED_TRACE(request.FileName);
        ExpectSame(helper.Describe(request), worker.Describe(request));
    }
    const TalDescribeResult photo = helper.Describe(requests[0]);
    EXPECT_TRUE(photo.Described);
    EXPECT_EQ(photo.ThumbnailFormat, 2);
    const TalDescribeResult clip = helper.Describe(requests[1]);
    ASSERT_EQ(clip.Frames.size(), 4u);
    // 320 x 240 x 3 = 230400 pixel bytes, plus 54 bytes before them, for each requested frame.
    EXPECT_EQ(clip.Frames[3].size(), 54u + 230400u);
    // All six Describe calls on the helper are served by a single start.
    EXPECT_EQ(helper.GetStartCount(), 1);
    // A file the describers reject, like no.jpg, adds no log line.
    EXPECT_TRUE(_m_Log.empty());
}

TEST_F(TalDescribeHelperTest, CrashOrHangLosesOnlyThatFile)
{
    const struct
    {
        Kind hook;
        const char* logged;
    } cases[] = {{Kind::TestCrash, "the helper ended by signal 11; it is restarted"},
                 {Kind::TestHang, "no answer within 700 ms; the helper is restarted"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.logged);
        _m_Log.clear();
        TalDescribeHelper helper(Options(700));
        // A good photo first, so the helper is already running when the bad request arrives.
        EXPECT_TRUE(helper.Describe(Request(Kind::Image, Photo())).Described);
        const TalDescribeResult lost = helper.Describe(Request(c.hook, _m_Dir.File("bad.jpg")));
        EXPECT_FALSE(lost.Described);
        EXPECT_TRUE(lost.Text.empty());
        ASSERT_EQ(_m_Log.size(), 1u);
        EXPECT_EQ(_m_Log[0], "[TalDescribeHelper] " + _m_Dir.File("bad.jpg") +
                                 ": no description, " + c.logged);
        const TalDescribeResult next = helper.Describe(Request(Kind::Media, AlsaSound));
        EXPECT_TRUE(next.Described);
        EXPECT_NE(next.Text.find("\nAudio streams: 1\n"), std::string::npos);
        // One start plus one restart after the lost file, and the request that follows is
        // described normally.
        EXPECT_EQ(helper.GetStartCount(), 2);
    }
}

TEST_F(TalDescribeHelperTest, PoolOfTwoKeepsTheOrderAndLosesOnlyTheBadFiles)
{
    const std::string clip = Clip();
    const std::vector<TalDescribeRequest> requests = {
        Request(Kind::TestHang, "hang"),   Request(Kind::Image, Photo()),
        Request(Kind::TestCrash, "crash"), Request(Kind::Media, clip, 2),
        Request(Kind::TestHang, "hang"),   Request(Kind::Media, AlsaSound),
        Request(Kind::Image, Photo()),
    };
    // Two helpers with a 700 ms timeout; results are expected in request order, whichever helper
    // served each one.
    TalDescribeHelperPool pool(Options(700), 2);
    const std::vector<TalDescribeResult> results = pool.DescribeAll(requests);
    ASSERT_EQ(results.size(), requests.size());
    TalDescribeWorker worker;
    for (std::size_t i = 0; i < requests.size(); ++i)
    {
        SCOPED_TRACE(i);
        const Kind kind = requests[i].RequestKind;
        if (kind == Kind::TestHang || kind == Kind::TestCrash)
            EXPECT_FALSE(results[i].Described);
        else
            ExpectSame(results[i], worker.Describe(requests[i]));
    }
    // One line for each of the two hangs and the one crash, and none for the good files.
    ASSERT_EQ(_m_Log.size(), 3u);
    for (const std::string& line : _m_Log)
        EXPECT_TRUE(line.find("] hang: ") != std::string::npos ||
                    line.find("] crash: ") != std::string::npos)
            << line;
    EXPECT_EQ(pool.GetHelperCount(), 2);
    // Two first starts, and restarts for the lost files that had a successor.
    EXPECT_GE(pool.GetStartCount(), 4);
}

TEST_F(TalDescribeHelperTest, PictureThatCrashesFreeImageLosesOnlyItsDescription)
{
    const std::string crashes = std::string(QUARNEL_FIXTURES) + "/jpeg_exif_crashes_freeimage.jpg";
    TalDescribeHelper helper(Options());
    // The crash loses only this description, and the same helper object then describes the next
    // photo.
    EXPECT_FALSE(helper.Describe(Request(Kind::Image, crashes)).Described);
    ASSERT_EQ(_m_Log.size(), 1u);
    EXPECT_EQ(_m_Log[0], "[TalDescribeHelper] " + crashes +
                             ": no description, the helper ended by signal 11; it is restarted");
    EXPECT_TRUE(helper.Describe(Request(Kind::Image, Photo())).Described);
}

TEST_F(TalDescribeHelperTest, MovieOnWhichMediaInfoSpinsIsGivenUp)
{
    const std::string spins = std::string(QUARNEL_FIXTURES) + "/mkv_mediainfo_spins.mkv";
    TalDescribeHelper helper(Options(2000));
    // A 2000 ms timeout bounds the wait, and the log line quotes that value.
    EXPECT_FALSE(helper.Describe(Request(Kind::Media, spins, 4)).Described);
    ASSERT_EQ(_m_Log.size(), 1u);
    EXPECT_EQ(_m_Log[0], "[TalDescribeHelper] " + spins +
                             ": no description, no answer within 2000 ms; the helper is restarted");
    EXPECT_TRUE(helper.Describe(Request(Kind::Media, AlsaSound)).Described);
}

TEST_F(TalDescribeHelperTest, DamagedPicturesAndMoviesNeverReachTheCaller)
{
    // Debian's damaged EXIF samples, and our own damage to good files.
    std::vector<std::string> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(GoexifFolder) + "/corrupt"))
        files.push_back(entry.path().string());
    const std::string photo = ReadBytes(Photo());
    const std::string clip = ReadBytes(Clip());
    for (const auto& [name, good] :
         {std::pair{std::string("photo.jpg"), photo}, std::pair{std::string("clip.avi"), clip}})
    {
        // The first damage keeps only the first third of the file.
        files.push_back(_m_Dir.Write("cut-" + name, good.substr(0, good.size() / 3)));
        std::string flipped = good;
        // The second damage XORs every 97th byte with 0x5A, starting at offset 16.
        for (std::size_t at = 16; at < flipped.size(); at += 97)
            flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
        files.push_back(_m_Dir.Write("flipped-" + name, flipped));
        // Sizes inflated: every 16-bit value 0x0000 near the start becomes 0xFFFF.
        std::string inflated = good;
        // Only even offsets from 2 to 598 are checked; a zero pair at 4 and 5 becomes FF FF, but
        // one at 5 and 6 is left alone.
        for (std::size_t at = 2; at + 1 < std::min<std::size_t>(inflated.size(), 600); at += 2)
            if (inflated[at] == 0 && inflated[at + 1] == 0)
                inflated[at] = inflated[at + 1] = static_cast<char>(0xFF);
        files.push_back(_m_Dir.Write("inflated-" + name, inflated));
    }
    TalDescribeHelperTest::SetUpTestSuite();
    TalDescribeHelper helper(Options(5000));
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        // Only names ending in ".avi" count as movies, so every goexif sample is sent as a
        // picture.
        const bool movie = file.size() > 4 && file.compare(file.size() - 4, 4, ".avi") == 0;
        TalDescribeResult result =
            helper.Describe(Request(movie ? Kind::Media : Kind::Image, file, movie ? 4 : 0));
        if (result.Described)
        {
            EXPECT_FALSE(result.Text.empty());
        }
        // The next good file is described whatever happened.
        EXPECT_TRUE(helper.Describe(Request(Kind::Image, Photo())).Described);
    }
    // The log is printed for inspection only and is not checked.
    for (const std::string& line : _m_Log)
        std::printf("logged: %s\n", line.c_str());
}

TEST_F(TalDescribeHelperTest, PictureClaimingMoreThanTheMemoryLimitIsRefused)
{
    // A PNG header claiming 30000 x 30000 pixels: the bitmap alone would need 2.7 GB.
    std::string png = ReadBytes(MakePicture(_m_Dir, "small.png", "-size 8x8 xc:red -strip"));
    // The script keeps the 8-byte signature and the IHDR length, then rewrites IHDR with 30000 x
    // 30000 and the original five remaining bytes. It recomputes the chunk's CRC and appends the
    // rest of the file from offset 33.
    const std::string claimed = MakeWithTool(
        _m_Dir, "huge.png",
        "python3 -c \"import sys,zlib,struct; d=open(sys.argv[1],'rb').read(); "
        "h=b'IHDR'+struct.pack('>II',30000,30000)+d[24:29]; "
        "sys.stdout.buffer.write(d[:12]+h+struct.pack('>I',zlib.crc32(h))+d[33:])\" '" +
            _m_Dir.File("small.png") + "' >");
    TalDescribeHelperOptions options = Options();
    // 256 << 20 is 268435456 bytes, far below what the claimed bitmap needs.
    options.MemoryLimitBytes = 256u << 20;
    TalDescribeHelper helper(options);
    EXPECT_FALSE(helper.Describe(Request(Kind::Image, claimed)).Described);
    EXPECT_TRUE(helper.Describe(Request(Kind::Image, Photo())).Described);
}

TEST_F(TalDescribeHelperTest, HelperHoldsNoneOfTheCallersFiles)
{
    // As a catalog opened without close-on-exec would be.
    const std::string catalog = _m_Dir.Write("catalog.qnc", "data");
    // Opened without O_CLOEXEC, so a child started afterwards could inherit it unless the helper
    // closes it.
    const int fd = ::open(catalog.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    TalDescribeHelper helper(Options());
    EXPECT_TRUE(helper.Describe(Request(Kind::Image, Photo())).Described);
    std::vector<std::string> open;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(helper.GetPid()) + "/fd"))
        open.push_back(entry.path().filename().string());
    std::sort(open.begin(), open.end());
    // The helper process must have exactly descriptors 0 to 3 open.
    EXPECT_EQ(open, (std::vector<std::string>{"0", "1", "2", "3"}));
    ::close(fd);
}

TEST_F(TalDescribeHelperTest, MissingHelperProgramGivesNoDescription)
{
    TalDescribeHelperOptions options = Options();
    // Points at a path that was never created, so the start fails and the log's first line says
    // "cannot start".
    options.HelperPath = _m_Dir.File("no-such-helper");
    TalDescribeHelper helper(options);
    EXPECT_FALSE(helper.Describe(Request(Kind::Image, Photo())).Described);
    ASSERT_FALSE(_m_Log.empty());
    EXPECT_NE(_m_Log[0].find("cannot start"), std::string::npos);
}
