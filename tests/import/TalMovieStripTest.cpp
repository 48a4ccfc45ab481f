/*
 * Checks that per-frame bitmaps are composed into one horizontal strip: frames side by side with
 * four black columns between them, cut or padded to the first frame's height, and halved when the
 * strip would be huge. A strip is refused when any frame is empty, truncated, not a bitmap or at 8
 * bits per pixel. Frames are built in memory by Plain, written by WriteBitmap, composed, and read
 * back by ReadBitmap so that single pixels can be checked with Pixel.
 */
#include "import/TalMovieStrip.h"

#include <gtest/gtest.h>

namespace
{
using Frame = TalMovieStrip::Frame;

// A frame of one colour (blue, green, red).
Frame Plain(std::int32_t width, std::int32_t height, unsigned char b, unsigned char g,
            unsigned char r)
{
    Frame frame;
    frame.Width = width;
    frame.Height = height;
    // Three bytes per pixel in blue, green, red order, row after row from the top, with no row
    // padding; Pixel reads them the same way.
    for (std::int32_t i = 0; i < width * height; ++i)
        frame.Pixels.insert(frame.Pixels.end(), {b, g, r});
    return frame;
}

std::string Pixel(const Frame& frame, std::int32_t x, std::int32_t y)
{
    // The row-times-width product is worked out in size_t, and times 3 it gives the offset of the
    // blue byte.
    const std::size_t at = (static_cast<std::size_t>(y) * frame.Width + x) * 3;
    return std::to_string(frame.Pixels[at]) + "," + std::to_string(frame.Pixels[at + 1]) + "," +
           std::to_string(frame.Pixels[at + 2]);
}
} // namespace

TEST(TalMovieStrip, FiveFramesOf320By240Make1616By240)
{
    std::vector<std::string> frames;
    for (unsigned char k = 1; k <= 5; ++k)
        frames.push_back(TalMovieStrip::WriteBitmap(Plain(320, 240, k, 0, 0)));
    const std::optional<std::string> strip = TalMovieStrip::Compose(frames);
    ASSERT_TRUE(strip);
    const std::optional<Frame> read = TalMovieStrip::ReadBitmap(*strip);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Width, 1616); // 5 x 320 + 4 x 4
    EXPECT_EQ(read->Height, 240);
    // Frame k starts at (k - 1) x 324; the four columns before it are the black gap.
    for (int k = 1; k <= 5; ++k)
    {
        SCOPED_TRACE(k);
        // Each frame is 320 wide plus a 4-column gap, so frame 3 runs from 648 to 967.
        const std::int32_t left = (k - 1) * 324;
        EXPECT_EQ(Pixel(*read, left, 0), std::to_string(k) + ",0,0");
        EXPECT_EQ(Pixel(*read, left + 319, 239), std::to_string(k) + ",0,0");
        if (k > 1)
            EXPECT_EQ(Pixel(*read, left - 1, 120), "0,0,0");
    }
}

TEST(TalMovieStrip, StripKeepsTheFirstFramesHeightAndTheTopRows)
{
    // The first frame is 20 high, so the 30-high frame is cut to its top 20 rows and the 8-high
    // frame is padded with black below.
    Frame tall = Plain(10, 30, 0, 0, 9);
    tall.Pixels[0] = 7; // top-left pixel marked
    const std::optional<std::string> strip = TalMovieStrip::Compose(
        {TalMovieStrip::WriteBitmap(Plain(20, 20, 1, 1, 1)), TalMovieStrip::WriteBitmap(tall),
         TalMovieStrip::WriteBitmap(Plain(5, 8, 2, 2, 2))});
    ASSERT_TRUE(strip);
    const std::optional<Frame> read = TalMovieStrip::ReadBitmap(*strip);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Width, 20 + 4 + 10 + 4 + 5);
    EXPECT_EQ(read->Height, 20);
    // x 24 is 20 + 4, the tall frame's first column; x 38 is 20 + 4 + 10 + 4, the short frame's
    // first column.
    EXPECT_EQ(Pixel(*read, 24, 0), "7,0,9"); // the taller frame's top, cut at the bottom
    EXPECT_EQ(Pixel(*read, 38, 7), "2,2,2"); // the shorter frame at the top
    EXPECT_EQ(Pixel(*read, 38, 8), "0,0,0"); // black below it
}

TEST(TalMovieStrip, AFrameThatIsNoBitmapEndsTheStrip)
{
    const std::string good = TalMovieStrip::WriteBitmap(Plain(4, 4, 1, 2, 3));
    std::string lying = good;
    lying[22] = '\x7F'; // height far beyond the bytes
    std::string paletted = good;
    paletted[28] = 8; // 8 bits per pixel
    std::string topDown = good;
    // -4 as height: rows stored top first.
    topDown.replace(22, 4, "\xFC\xFF\xFF\xFF");
    struct Case
    {
        const char* what;
        std::vector<std::string> frames;
        bool made;
    };
    // One bad frame refuses the whole strip, even after a good one; a negative height, with rows
    // stored top first, is still accepted.
    const Case cases[] = {
        {"no frames", {}, false},
        {"empty frame", {good, ""}, false},
        {"height beyond the bytes", {good, lying}, false},
        {"8 bits per pixel", {paletted}, false},
        {"truncated", {good.substr(0, good.size() - 1)}, false},
        {"not a bitmap", {"GIF89a" + good}, false},
        {"top-down rows", {topDown}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TalMovieStrip::Compose(c.frames).has_value(), c.made);
    }
}

TEST(TalMovieStrip, HugeStripsAreMadeOfHalvedFrames)
{
    // Full-size frames would give a 61500 x 2160 strip; the test expects each frame halved to 1920
    // x 1080, 30780 x 1080 in all.
    std::vector<std::string> frames(16, TalMovieStrip::WriteBitmap(Plain(3840, 2160, 5, 6, 7)));
    const std::optional<std::string> strip = TalMovieStrip::Compose(frames);
    ASSERT_TRUE(strip);
    const std::optional<Frame> read = TalMovieStrip::ReadBitmap(*strip);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Width, 16 * 1920 + 15 * 4);
    EXPECT_EQ(read->Height, 1080);
    EXPECT_LE(std::int64_t{read->Width} * read->Height, TalMovieStrip::MaxPixels);
    // x 1924 is the second frame's first column, after the first frame and its gap.
    EXPECT_EQ(Pixel(*read, 1924, 500), "5,6,7");
}
