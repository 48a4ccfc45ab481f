/*
 * Tests TalMediaInfo, which turns a sound or movie file into an indented text description and can
 * hand out evenly spaced video frames as complete 24-bit bitmap files. Each test opens files
 * through one fixture-owned reader and builds its clips in a temporary directory with external
 * tools. The frame tests expect a fixed order of calls: Open, then OpenAviFrames with a count,
 * then GetAviFrame by index, then Close before the same reader opens the next file. Decoded pixels
 * are compared byte for byte with what ffmpeg itself decodes.
 */
#include "describers/TalMediaInfo.h"

#include "storage/TalException.h"
#include "tests/describers/MediaFiles.h"

#include <clocale>
#include <filesystem>
#include <gtest/gtest.h>

using TALMEDIAINFO::TalMediaInfo;

namespace
{
// One reader and one temporary directory per test; loops reuse the same reader, calling Open again
// for every file.
class TalMediaInfoTest : public ::testing::Test
{
  protected:
    // The programs run under a UTF-8 locale; MediaInfo reads paths through it.
    static void SetUpTestSuite() { std::setlocale(LC_ALL, "C.UTF-8"); }

    // Folding a failed Open into the text "(refused)" lets every case compare a single string,
    // whether or not the file was accepted.
    std::string Describe(const std::string& file)
    {
        if (!_m_Media.Open(file.c_str()))
            return "(refused)";
        return _m_Media.GetDescription();
    }

    // Holds the files the tools write, so paths built with File stay valid for the whole test.
    TempDir _m_Dir;
    TalMediaInfo _m_Media;
};

// The frame's pixels as ffmpeg itself turns frame `n` into 24-bit BGR rows, top-down.
std::string FfmpegFrame(const TempDir& dir, const std::string& file, int n)
{
    // The frame number goes into the output name, so each frame compared in one test has its own
    // file.
    const std::string out = dir.File("frame" + std::to_string(n) + ".bgr");
    // select=eq(n,N) keeps only decoded frame N, and its comma is escaped because ffmpeg's filter
    // syntax treats a bare comma as a separator; the comparison is exact, so these conversion
    // flags fix the pixels the reader must produce.
    RunTool("ffmpeg -v error -y -i '" + file + "' -sws_flags neighbor -vf 'select=eq(n\\," +
            std::to_string(n) + ")' -frames:v 1 -f rawvideo -pix_fmt bgr24 '" + out + "'");
    return ReadBytes(out);
}

// Our bitmap's rows turned top-down without their padding.
std::string BitmapRows(const unsigned char* bitmap, int width, int height)
{
    // Bitmap rows are padded to a multiple of four bytes: 320 wide gives 960 bytes with no
    // padding, while 322 wide gives 966 bytes, rounded up to 968.
    const int stride = (width * 3 + 3) & ~3;
    std::string rows;
    // Bitmap rows are stored bottom-up after the 54-byte header (14 for the file, 40 for the
    // info), so walking y down from height - 1 yields the picture top-down, as ffmpeg writes it.
    for (int y = height - 1; y >= 0; --y)
        rows.append(reinterpret_cast<const char*>(bitmap + 54 + y * stride), width * 3);
    return rows;
}
} // namespace

// Both sound files must open with their container format, have a general section and a single
// Audio section, have no video and no "Stream 0" numbering, end on an indented blank line and
// contain no carriage returns.
TEST_F(TalMediaInfoTest, SoundFilesGiveGeneralAndAudioSectionsOnly)
{
    const struct
    {
        const char* file;
        const char* format;
    } cases[] = {{AlsaSound, "Wave"}, {FreedesktopSound, "Ogg"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string text = Describe(c.file);
        // An rfind anchored at 0 is a prefix test, so the format must be the very first line.
        EXPECT_EQ(text.rfind(std::string("Format: ") + c.format + "\n", 0), 0u) << text;
        EXPECT_NE(text.find("\nFile size: "), std::string::npos);
        EXPECT_NE(text.find("\nAudio streams: 1\n"), std::string::npos);
        EXPECT_NE(text.find("\n\nAudio\n    Stream ID: "), std::string::npos) << text;
        EXPECT_EQ(text.find("Video"), std::string::npos);
        EXPECT_EQ(text.find("Stream 0"), std::string::npos);
        // The description ends with a newline followed by the four-space indent of the last
        // section.
        EXPECT_EQ(text.substr(text.size() - 5), "\n    ");
        EXPECT_EQ(text.find('\r'), std::string::npos);
    }
    EXPECT_NE(Describe(AlsaSound).find("\n    Format: PCM\n"), std::string::npos);
}

// A one-second 160x120 test pattern plus a sine tone in AVI: the general section gives the format
// and its long name, video is stream ID 0 and PCM audio is stream ID 1.
TEST_F(TalMediaInfoTest, MovieWithVideoAndAudioHasTheSpecifiedShape)
{
    const std::string file = MakeWithTool(_m_Dir, "m.avi",
                                          "ffmpeg -v error -y -f lavfi -i testsrc=s=160x120:d=1 -f "
                                          "lavfi -i sine=d=1 -c:v mpeg4 -c:a pcm_s16le");
    const std::string text = Describe(file);
    EXPECT_EQ(text.rfind("Format: AVI\nFormat info: Audio Video Interleave\nFile size: ", 0), 0u)
        << text;
    EXPECT_NE(text.find("\nVideo streams: 1\nAudio streams: 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n\nVideo\n    Stream ID: 0\n    Format: MPEG-4 Visual\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n    Width: 160 pixels\n    Height: 120 pixels\n"), std::string::npos)
        << text;
    // Sections are separated by an indented empty line, so the Audio heading follows "\n    \n".
    EXPECT_NE(text.find("\n    \nAudio\n    Stream ID: 1\n    Format: PCM\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.substr(text.size() - 5), "\n    ");
}

// With two streams of one kind, each gets a "Stream n" heading at four spaces and its fields at
// eight; the numbering starts at 0 while these stream IDs start at 1.
TEST_F(TalMediaInfoTest, TwoVideoStreamsAreNumberedAndIndentedByEight)
{
    const std::string file =
        MakeWithTool(_m_Dir, "two.mkv",
                     "ffmpeg -v error -y -f lavfi -i testsrc=s=160x120:d=1 -f lavfi -i "
                     "testsrc2=s=80x60:d=1 -map 0 -map 1 -c:v mpeg4");
    const std::string text = Describe(file);
    EXPECT_NE(text.find("\nVideo streams: 2\n"), std::string::npos) << text;
    const std::size_t first =
        text.find("\n\nVideo\n    Stream 0\n        Stream ID: 1\n        Format: MPEG-4 Visual\n");
    const std::size_t second =
        text.find("\n        Stream 1\n        Stream ID: 2\n        Format: MPEG-4 Visual\n");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_LT(first, second);
    EXPECT_NE(text.find("\n        Width: 80 pixels\n"), std::string::npos);
    // With nested streams the closing indent is eight spaces instead of four.
    EXPECT_EQ(text.substr(text.size() - 9), "\n        ");
}

// A picture, a text file and a missing path are all refused, and asking for frames after a failed
// Open also gives false.
TEST_F(TalMediaInfoTest, FilesWithoutAudioOrVideoAreRefused)
{
    const std::string picture = MakePicture(_m_Dir, "p.png", "-size 8x8 xc:red");
    const std::string text = _m_Dir.Write("t.txt", "not a movie\n");
    EXPECT_EQ(Describe(picture), "(refused)");
    EXPECT_EQ(Describe(text), "(refused)");
    EXPECT_EQ(Describe(_m_Dir.File("missing.avi")), "(refused)");
    EXPECT_FALSE(_m_Media.OpenAviFrames(4));
}

// The umlauts reach the reader through the UTF-8 locale set in SetUpTestSuite.
TEST_F(TalMediaInfoTest, NonAsciiPathIsRead)
{
    const std::string file = _m_Dir.File("Schöne Grüße.wav");
    std::filesystem::copy_file(AlsaSound, file);
    EXPECT_NE(Describe(file).find("\nAudio streams: 1\n"), std::string::npos);
}

// For four frames the k-th must equal ffmpeg's frame 200 * (k + 1), so 200, 400, 600 and 800; the
// MP4 case uses a key frame every 100 frames, so exact pixels prove the reader decodes forward
// from a key frame instead of stopping at one.
TEST_F(TalMediaInfoTest, FourFramesOfAThousandAreFramesTwoHundredApart)
{
    // Key frames only every 100 frames in the MP4: the reader must decode forward from them.
    const struct
    {
        const char* name;
        const char* codec;
    } cases[] = {{"clip.avi", "-c:v ffv1"},
                 {"clip.mp4", "-c:v libx264 -qp 0 -g 100 -pix_fmt yuv420p"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string file = MakeCountingClip(_m_Dir, c.name, c.codec);
        ASSERT_TRUE(_m_Media.Open(file.c_str()));
        ASSERT_TRUE(_m_Media.OpenAviFrames(4));
        for (int k = 0; k < 4; ++k)
        {
            SCOPED_TRACE(k);
            std::uint32_t size = 0;
            const unsigned char* bitmap = _m_Media.GetAviFrame(k, size);
            ASSERT_NE(bitmap, nullptr);
            // 320 * 240 * 3 = 230400 image bytes with no row padding, plus the 14- and 40-byte
            // headers.
            ASSERT_EQ(size, 14u + 40u + 230400u);
            EXPECT_EQ(BitmapRows(bitmap, 320, 240), FfmpegFrame(_m_Dir, file, 200 * (k + 1)));
        }
        // Starting size at 7 shows that a refused index (only 0 to 3 exist) resets it to 0 and
        // returns null.
        std::uint32_t size = 7;
        EXPECT_EQ(_m_Media.GetAviFrame(4, size), nullptr);
        EXPECT_EQ(size, 0u);
        // Close comes before the next case's Open on the same reader.
        _m_Media.Close();
    }
}

// Every header field is checked at its offset: signature, file size, zero reserved word, data
// offset 54, info size 40, width, a positive height (bottom-up), one plane, 24 bits, no
// compression and the padded image size; the 322-wide case brings in row padding.
TEST_F(TalMediaInfoTest, FrameIsACompleteBottomUpBitmapFile)
{
    const struct
    {
        const char* size;
        int width;
        int height;
        std::uint32_t imageBytes;
    } cases[] = {{"320x240", 320, 240, 230400}, {"322x240", 322, 240, 968 * 240}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        // Dark at the top, light at the bottom: the bitmap's first row is the light one.
        const std::string file =
            MakeWithTool(_m_Dir, std::string(c.size) + ".avi",
                         std::string("ffmpeg -v error -y -f lavfi -i \"nullsrc=s=") + c.size +
                             ":r=25:d=2,geq=lum='16+200*Y/H':cb=128:cr=128\" -c:v ffv1");
        ASSERT_TRUE(_m_Media.Open(file.c_str()));
        ASSERT_TRUE(_m_Media.OpenAviFrames(1));
        std::uint32_t size = 0;
        const unsigned char* bitmap = _m_Media.GetAviFrame(0, size);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(size, 54 + c.imageBytes);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bitmap), 2), "BM");
        EXPECT_EQ(Le32(bitmap + 2), size);
        EXPECT_EQ(Le32(bitmap + 6), 0u);
        EXPECT_EQ(Le32(bitmap + 10), 54u);
        EXPECT_EQ(Le32(bitmap + 14), 40u);
        EXPECT_EQ(Le32(bitmap + 18), static_cast<std::uint32_t>(c.width));
        EXPECT_EQ(Le32(bitmap + 22), static_cast<std::uint32_t>(c.height));
        EXPECT_EQ(Le16(bitmap + 26), 1);
        EXPECT_EQ(Le16(bitmap + 28), 24);
        EXPECT_EQ(Le32(bitmap + 30), 0u);
        EXPECT_EQ(Le32(bitmap + 34), c.imageBytes);
        // The first stored row is the picture's light bottom; imageBytes - 4 lands on a pixel byte
        // of the last stored row, the dark top, not on padding (for 322 wide, byte 964 of the
        // 968-byte row).
        EXPECT_GT(bitmap[54], bitmap[54 + c.imageBytes - 4]);
        _m_Media.Close();
    }
}

// A sound file opens but has no frames to give, and a frame count of zero or below is refused;
// after a refused OpenAviFrames, GetAviFrame gives null.
TEST_F(TalMediaInfoTest, SoundFileHasNoFramesAndCountsBelowOneAreRefused)
{
    ASSERT_TRUE(_m_Media.Open(AlsaSound));
    EXPECT_FALSE(_m_Media.OpenAviFrames(4));
    const std::string clip = MakeCountingClip(_m_Dir, "short.avi", "-c:v ffv1", 1);
    ASSERT_TRUE(_m_Media.Open(clip.c_str()));
    EXPECT_FALSE(_m_Media.OpenAviFrames(0));
    EXPECT_FALSE(_m_Media.OpenAviFrames(-1));
    std::uint32_t size = 0;
    EXPECT_EQ(_m_Media.GetAviFrame(0, size), nullptr);
}

// The constructor loads the named shared library: an unknown name and a library without the
// expected functions each throw, and the message text must match exactly, including its spelling.
TEST(TalMediaInfo, LibraryFailuresRaiseTheSpecifiedMessages)
{
    const struct
    {
        const char* library;
        const char* message;
    } cases[] = {
        {"libquarnel-none.so.0", "[TalMediaInfo::TalMediaInfo] libquarnel-none.so.0 not found"},
        {"libz.so.1", "[TalMediaInfo::TalMediaInfo] Could't load library functions"},
    };
    for (const auto& c : cases)
    {
        try
        {
            TalMediaInfo media(c.library);
            ADD_FAILURE() << c.library;
        }
        catch (const TalException& e)
        {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // A default-constructed reader throws on a null file name instead of returning false.
    TalMediaInfo media;
    try
    {
        media.Open(nullptr);
        ADD_FAILURE();
    }
    catch (const TalException& e)
    {
        EXPECT_STREQ(e.what(), "[TalMediaInfo::Open] File name is null!");
    }
}
