/*
 * Checks that TalBitmapFile::Dimensions reads width and height from the BMP bytes of files made by
 * the fixture, and that it gives no size for headers that are cut short, inconsistent or out of
 * range. The good cases run several BMP formats and sizes. The bad cases take one good 16x16 file
 * and either truncate it or overwrite one 32-bit header field.
 */
#include "options/TalBitmapFile.h"

#include "tests/options/OptionsFixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace
{
// Reads the whole file as raw bytes, so header fields come back exactly as stored.
std::string Contents(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes value little-endian over the four bytes at offset at, matching BMP field order. For
// example, 0x00180002 at 26 sets planes to 2 and bits per pixel to 24.
void Put32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}
} // namespace

TEST(TalBitmapFileTest, SizesOfBitmapsMadeByImageMagick)
{
    OptionsFixture fixture;
    const struct
    {
        const char* format;
        int width, height;
    } cases[] = {{"BMP3", 16, 16}, {"BMP2", 16, 16}, {"BMP", 16, 16},
                 {"BMP3", 32, 16}, {"BMP3", 16, 32}, {"BMP2", 7, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        const std::string bytes =
            Contents(fixture.Bitmap("picture.bmp", c.width, c.height, c.format));
        const auto size = TalBitmapFile::Dimensions(bytes);
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(size->width, c.width);
        EXPECT_EQ(size->height, c.height);
    }
    // One bit per pixel, with its two-colour palette.
    const auto mono =
        TalBitmapFile::Dimensions(Contents(fixture.Bitmap("mono.bmp", 16, 16, "-monochrome BMP3")));
    ASSERT_TRUE(mono.has_value());
    EXPECT_EQ(mono->width, 16);
}

TEST(TalBitmapFileTest, HeadersThatLieOrEndEarlyGiveNoSize)
{
    OptionsFixture fixture;
    const std::string good = Contents(fixture.Bitmap("good.bmp", 16, 16));
    // 822 is a 14-byte file header, a 40-byte info header and 16 rows of 16 pixels at 3 bytes each
    // (768). The patched offsets below rely on this layout.
    ASSERT_EQ(good.size(), 822u);

    std::string topDown = good;
    // A negative height marks rows stored top-down. The size reported is still the row count, 16.
    Put32(topDown, 22, static_cast<std::uint32_t>(-16));
    const auto size = TalBitmapFile::Dimensions(topDown);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->height, 16);

    const auto patched = [&](std::size_t at, std::uint32_t value)
    {
        std::string bytes = good;
        Put32(bytes, at, value);
        return bytes;
    };
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"file header only", good.substr(0, 14)},
        {"last row missing", good.substr(0, good.size() - 1)},
        {"not BM", "PM" + good.substr(2)},
        {"PNG file", "\x89PNG\r\n\x1a\n" + good.substr(8)},
        {"width 2^31 - 1", patched(18, 0x7FFFFFFF)},
        {"height -2^31", patched(22, 0x80000000)},
        {"height 2^30 with 768 bytes of pixels", patched(22, 1u << 30)},
        {"zero width", patched(18, 0)},
        {"pixels beyond the end", patched(10, 0x10000)},
        {"pixels inside the header", patched(10, 20)},
        {"header larger than the file", patched(14, 5000)},
        {"header of 20 bytes", patched(14, 20)},
        {"2 planes", patched(26, 0x00180002)},
        {"7 bits per pixel", patched(26, 0x00070001)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(TalBitmapFile::Dimensions(c.bytes).has_value());
    }
}
