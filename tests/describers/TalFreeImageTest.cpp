/*
 * Exercises TalFreeImage, which loads a picture from a file or from memory and then yields an
 * image information text, a tags text and a thumbnail with a format code. Pictures are made at
 * test time by MakePicture or taken from an EXIF sample folder. SetThumbnailPixelSize must come
 * before Open, as afterwards it throws until Close; getters on an object with nothing loaded
 * throw, while unreadable or unknown files only make Open return false.
 */
#include "describers/TalFreeImage.h"

#include "storage/TalException.h"
#include "tests/describers/MediaFiles.h"

#include <functional>
#include <gtest/gtest.h>

using TALFREEIMAGE::TalFreeImage;

namespace
{
// The thumbnail written to a file and opened again: its information text.
std::string ThumbnailInfo(const TempDir& dir, const unsigned char* bytes, std::uint32_t size,
                          const char* name)
{
    const std::string file =
        dir.Write(name, std::string(reinterpret_cast<const char*>(bytes), size));
    TalFreeImage image;
    if (!image.Open(file.c_str()))
        return "(refused)";
    return image.GetImageInfo();
}

std::string Texts(TalFreeImage& image)
{
    std::string text = image.GetImageInfo();
    return text + image.GetTagsInfo();
}
} // namespace

TEST(TalFreeImage, ReducedJpegReportsFullSizeAndThumbnailOf128)
{
    TempDir dir;
    const std::string file =
        MakePicture(dir, "big.jpg",
                    "-size 3000x2000 gradient:red-blue -strip -density 72 -units PixelsPerInch");
    TalFreeImage image;
    image.SetThumbnailPixelSize(128);
    ASSERT_TRUE(image.Open(file.c_str()));
    // 72 pixels per inch gives 72 / 0.0254 = 2834.6, reported as 2835 dots per meter.
    EXPECT_EQ(std::string(image.GetImageInfo()),
              "Width: 3000\nHeight: 2000\nBits per pixel: 24\n"
              "Horizontal dots per meter: 2835\nVertical dots per meter: 2835\n"
              "Color Type: High-color bitmap (16, 24 or 32 bit), RGB16 or RGBF\n\n");
    // Only the two full-size tags are comments here: no Comments section.
    EXPECT_EQ(std::string(image.GetTagsInfo()), "");

    std::uint32_t size = 0;
    std::int32_t format = 0;
    // GetThumbnail returns the bytes and fills size and format through its reference arguments.
    const unsigned char* thumbnail = image.GetThumbnail(size, format);
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(format, 2);
    EXPECT_EQ(thumbnail[0], 0xFF);
    EXPECT_EQ(thumbnail[1], 0xD8);
    const std::string info = ThumbnailInfo(dir, thumbnail, size, "thumb.jpg");
    // The longest side is scaled to 128: 2000 × 128 / 3000 = 85.3 gives a height of 85.
    EXPECT_EQ(info.substr(0, info.find("\nBits")), "Width: 128\nHeight: 85");
}

// At 90x60 the picture is smaller than the 128 thumbnail size; its comment appears under a
// Comments heading, indented by four blanks and closed by a blank line.
TEST(TalFreeImage, SmallJpegIsLoadedWholeAndKeepsItsOwnComment)
{
    TempDir dir;
    const std::string file =
        MakePicture(dir, "c.jpg", "-size 90x60 xc:green -strip -set comment 'Holiday 2023'");
    TalFreeImage image;
    image.SetThumbnailPixelSize(128);
    ASSERT_TRUE(image.Open(file.c_str()));
    const std::string info = image.GetImageInfo();
    EXPECT_EQ(info.substr(0, info.find("\nBits")), "Width: 90\nHeight: 60");
    EXPECT_EQ(std::string(image.GetTagsInfo()), "Comments\n    Comment: Holiday 2023\n\n");
}

TEST(TalFreeImage, AlphaPictureIsTransparentAndItsThumbnailFallsBackToBmp)
{
    TempDir dir;
    const std::string file = MakePicture(
        dir, "alpha.png",
        "-size 200x100 xc:none -fill 'rgba(255,0,0,0.5)' -draw 'circle 100,50 100,10' -strip "
        "-define png:exclude-chunks=date,time",
        "PNG32:");
    TalFreeImage image;
    ASSERT_TRUE(image.Open(file.c_str()));
    const std::string info = image.GetImageInfo();
    EXPECT_NE(info.find("\nBits per pixel: 32\n"), std::string::npos) << info;
    EXPECT_NE(info.find("\nColor Type: High-color bitmap with an alpha channel (32 bit bitmap, "
                        "RGBA16 or RGBAF)\n"),
              std::string::npos)
        << info;
    EXPECT_NE(info.find("\nImage is transparent\n\n"), std::string::npos) << info;
    // No metadata at all: an empty tags text.
    EXPECT_EQ(std::string(image.GetTagsInfo()), "");

    std::uint32_t size = 0;
    std::int32_t format = 0;
    const unsigned char* thumbnail = image.GetThumbnail(size, format);
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(format, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(thumbnail), 2), "BM");
    // A BMP file header holds the whole file length as a little-endian 32-bit value at byte 2,
    // which must equal the reported size.
    EXPECT_EQ(Le32(thumbnail + 2), size);
    const std::string thumbnailInfo = ThumbnailInfo(dir, thumbnail, size, "thumb.bmp");
    // No thumbnail size was set in this test, so the longest side of 200 becomes 96 and 100
    // becomes 48.
    EXPECT_EQ(thumbnailInfo.substr(0, thumbnailInfo.find("\nBits")), "Width: 96\nHeight: 48");
}

TEST(TalFreeImage, TargaWithoutRecognisableContentOpensByExtensionOnly)
{
    TempDir dir;
    // A true-colour Targa whose header declares an empty colour map, as some writers do:
    // FreeImage's content check refuses it, its loader reads it.
    std::string bytes = ReadBytes(MakePicture(dir, "made.tga", "-size 64x48 xc:orange -depth 8"));
    const std::string footer("TRUEVISION-XFILE.\0", 18);
    // The 18-byte signature closes a 26-byte Targa footer; when it is present the whole footer is
    // cut, leaving only the header and the pixels.
    if (bytes.size() > 26 && bytes.compare(bytes.size() - 18, 18, footer) == 0)
        bytes.resize(bytes.size() - 26);
    // Byte 1 of a Targa header is its colour-map type; setting it to 1 marks a colour map as
    // present, while the map's length fields stay as written.
    bytes[1] = 1;
    const struct
    {
        const char* name;
        bool opens;
    } cases[] = {{"a.tga", true},   {"b.TGA", true},  {"c.targa", true},
                 {"d.TarGA", true}, {"e.bin", false}, {"tga", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each name gets the same bytes: .tga and .targa open in any letter case, while .bin and a
        // bare name without a dot are refused.
        const std::string file = dir.Write(c.name, bytes);
        TalFreeImage image;
        ASSERT_EQ(image.Open(file.c_str()), c.opens);
        if (c.opens)
        {
            const std::string info = image.GetImageInfo();
            EXPECT_EQ(info.substr(0, info.find("\nBits")), "Width: 64\nHeight: 48");
        }
    }
}

TEST(TalFreeImage, ExifPhotoWithGpsGivesSectionsInOrder)
{
    // The sections come in fixed order: Main info at offset 0, then Advanced info, then GPS, each
    // set off by a blank line; MakerNote is left out and the text ends with a blank line.
    const std::string file = std::string(GoexifFolder) + "/sample1.jpg";
    TalFreeImage image;
    ASSERT_TRUE(image.Open(file.c_str()));
    const std::string tags = image.GetTagsInfo();
    const std::size_t main = tags.find("EXIF - Main info\n");
    const std::size_t advanced = tags.find("\n\nEXIF - Advanced info\n");
    const std::size_t gps = tags.find("\n\nEXIF - GPS\n");
    ASSERT_EQ(main, 0u) << tags;
    ASSERT_NE(advanced, std::string::npos) << tags;
    ASSERT_NE(gps, std::string::npos) << tags;
    EXPECT_LT(advanced, gps);
    EXPECT_NE(tags.find("\n    Model: NIKON D2H\n"), std::string::npos);
    EXPECT_NE(tags.find("\n    GPSLatitudeRef: N\n"), std::string::npos);
    EXPECT_NE(tags.find("\n    GPSLongitudeRef: E\n"), std::string::npos);
    EXPECT_EQ(tags.find("MakerNote"), std::string::npos);
    EXPECT_EQ(tags.substr(tags.size() - 2), "\n\n");
}

TEST(TalFreeImage, BitmapInMemoryIsReadWithinItsOwnLength)
{
    TempDir dir;
    const std::string bytes =
        ReadBytes(MakePicture(dir, "frame.bmp", "-size 320x240 xc:navy -type truecolor", "BMP3:"));
    TalFreeImage image;
    // OpenFromMemory takes no length, so the extent of the data comes from the bitmap's own
    // header; an intact copy is read whole.
    ASSERT_TRUE(image.OpenFromMemory(bytes.data()));
    const std::string info = image.GetImageInfo();
    EXPECT_EQ(info.substr(0, info.find("\nColor")), "Width: 320\nHeight: 240\nBits per pixel: 24");

    // A header claiming a shorter file than its pixels: reads stop at the claimed end.
    std::string shortened = bytes;
    // Bytes 2 to 5 are the header's file length; 100, 0, 0, 0 is 100 little-endian, and copy holds
    // just those 100 bytes, so any read past them would leave its buffer.
    shortened[2] = 100;
    shortened[3] = shortened[4] = shortened[5] = 0;
    std::string copy = shortened.substr(0, 100);
    TalFreeImage cut;
    cut.OpenFromMemory(copy.data()); // true or false; what matters is no read past 100 bytes
}

TEST(TalFreeImage, UnknownOrMissingFilesAreRefusedWithoutError)
{
    TempDir dir;
    const std::string text = dir.Write("note.txt", "just some words\n");
    TalFreeImage image;
    // Unrecognised, missing and truncated pictures all give false; none of them throws.
    EXPECT_FALSE(image.Open(text.c_str()));
    EXPECT_FALSE(image.Open(dir.File("missing.png").c_str()));
    const std::string truncated = dir.Write(
        "cut.png", ReadBytes(MakePicture(dir, "full.png", "-size 50x50 xc:red")).substr(0, 40));
    EXPECT_FALSE(image.Open(truncated.c_str()));
}

TEST(TalFreeImage, RaisesTheSpecifiedMessages)
{
    TempDir dir;
    const std::string file = MakePicture(dir, "p.png", "-size 8x8 xc:red");
    TalFreeImage image;
    std::uint32_t size = 0;
    std::int32_t format = 0;
    const struct
    {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { image.GetImageInfo(); }, "[TalFreeImage::GetImageInfo] Invalid FIBITMAP!"},
        {[&] { image.GetTagsInfo(); }, "[TalFreeImage::GetTagsInfo] Invalid FIBITMAP!"},
        {[&] { image.GetThumbnail(size, format); },
         "[TalFreeImage::GetThumbnail] Invalid FIBITMAP!"},
        {[&] { image.Open(nullptr); }, "[TalFreeImage::Open] File name is null!"},
        {[&] { image.OpenFromMemory(nullptr); },
         "[TalFreeImage::OpenFromMemory] MemoryBuffer is null!"},
        {[&]
         {
             // ASSERT_TRUE here leaves only the lambda on failure; the missing throw is then
             // reported by the loop.
             ASSERT_TRUE(image.Open(file.c_str()));
             image.SetThumbnailPixelSize(64);
         },
         "[TalFreeImage::SetThumbnailPixelSize] Can't set ThumbnailPixelSize after image loading!"},
    };
    // The cases run in order on one object: the three getters and the two null calls meet an empty
    // object, and only the last loads a file before its SetThumbnailPixelSize throws.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        try
        {
            c.call();
            ADD_FAILURE() << "no exception";
        }
        catch (const TalException& e)
        {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // Close clears the loaded picture, so the thumbnail size may be set again and the next Open
    // yields a thumbnail.
    image.Close();
    EXPECT_NO_THROW(image.SetThumbnailPixelSize(64));
    ASSERT_TRUE(image.Open(file.c_str()));
    EXPECT_NE(image.GetThumbnail(size, format), nullptr);
}
