/*
 * Decodes each frame from uncompressed bitmap bytes into packed top-down rows, halves every frame
 * together until the strip fits within MaxPixels, and copies the frames left to right into one
 * black canvas. The canvas is then encoded back as a 24-bit bitmap. ReadBitmap and WriteBitmap
 * hold all knowledge of the file layout, while the helpers in between work only on Frame, whose
 * Pixels hold Width × Height × 3 bytes for each frame made here.
 */
#include "import/TalMovieStrip.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t InfoHeaderSize = 40;
// A frame larger than this is no frame of a movie we take.
constexpr std::int64_t MaxFramePixels = 64 * 1000 * 1000;

std::uint32_t Le16(const unsigned char* p)
{
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8);
}

std::uint32_t Le32(const unsigned char* p)
{
    return Le16(p) | (Le16(p + 2) << 16);
}

void PutLe16(unsigned char* p, std::uint32_t value)
{
    p[0] = static_cast<unsigned char>(value);
    p[1] = static_cast<unsigned char>(value >> 8);
}

void PutLe32(unsigned char* p, std::uint32_t value)
{
    PutLe16(p, value & 0xFFFF);
    PutLe16(p + 2, value >> 16);
}

// Bytes per stored row, rounded up to a multiple of 4: width 5 at 24 bits is 120 bits, and (120 +
// 31) / 32 * 4 = 16 bytes, 15 of them pixels and one padding.
std::size_t Stride(std::int64_t width, int bitsPerPixel)
{
    return static_cast<std::size_t>((width * bitsPerPixel + 31) / 32 * 4);
}

// Half the size each way, each pixel the mean of the two by two it stands for.
TalMovieStrip::Frame Halved(const TalMovieStrip::Frame& frame)
{
    TalMovieStrip::Frame half;
    half.Width = std::max(1, frame.Width / 2);
    half.Height = std::max(1, frame.Height / 2);
    half.Pixels.resize(static_cast<std::size_t>(half.Width) * half.Height * 3);
    // Coordinates are clamped to the last column and row, so a frame one pixel wide or high reads
    // its edge twice. The +2 rounds the mean to nearest, so 10, 11, 12 and 13 give 12. An odd last
    // column or row of a larger frame is dropped: 5 columns give 2.
    const auto at = [&](std::int32_t x, std::int32_t y, int c)
    {
        x = std::min(x, frame.Width - 1);
        y = std::min(y, frame.Height - 1);
        return unsigned{frame.Pixels[(static_cast<std::size_t>(y) * frame.Width + x) * 3 + c]};
    };
    for (std::int32_t y = 0; y < half.Height; ++y)
        for (std::int32_t x = 0; x < half.Width; ++x)
            for (int c = 0; c < 3; ++c)
                half.Pixels[(static_cast<std::size_t>(y) * half.Width + x) * 3 + c] =
                    static_cast<unsigned char>((at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) +
                                                at(2 * x, 2 * y + 1, c) +
                                                at(2 * x + 1, 2 * y + 1, c) + 2) /
                                               4);
    return half;
}

std::int64_t StripPixels(const std::vector<TalMovieStrip::Frame>& frames)
{
    // Needs a non-empty list and sizes the strip by the first frame's height alone. Three frames
    // 100 wide give 300 + 2 × 4 = 308 columns, and with a first height of 50 that is 15400 pixels.
    std::int64_t width = 0;
    for (const TalMovieStrip::Frame& frame : frames)
        width += frame.Width;
    width += TalMovieStrip::Gap * static_cast<std::int64_t>(frames.size() - 1);
    return width * frames.front().Height;
}
} // namespace

std::optional<TalMovieStrip::Frame> TalMovieStrip::ReadBitmap(const std::string& file)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    // The 14 + 40 bytes checked here cover every header field read below, so none of those reads
    // runs past the string.
    if (file.size() < FileHeaderSize + InfoHeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    const std::uint32_t pixelOffset = Le32(bytes + 10);
    const unsigned char* info = bytes + FileHeaderSize;
    const std::uint32_t infoSize = Le32(info);
    const std::int32_t width = static_cast<std::int32_t>(Le32(info + 4));
    const std::int32_t signedHeight = static_cast<std::int32_t>(Le32(info + 8));
    const std::uint32_t planes = Le16(info + 12);
    const int bitsPerPixel = static_cast<int>(Le16(info + 14));
    const std::uint32_t compression = Le32(info + 16);
    // INT32_MIN is refused because its negation below does not fit in int32.
    if (infoSize < InfoHeaderSize || infoSize > file.size() - FileHeaderSize || planes != 1 ||
        (bitsPerPixel != 24 && bitsPerPixel != 32) || compression != 0 || width <= 0 ||
        signedHeight == 0 || signedHeight == INT32_MIN)
        return std::nullopt;
    const std::int32_t height = signedHeight < 0 ? -signedHeight : signedHeight;
    // The pixel cap is checked before the stride and the allocation are worked out. The row check
    // divides rather than multiplying stride by height, so huge header sizes cannot wrap the
    // arithmetic.
    if (std::int64_t{width} * height > MaxFramePixels)
        return std::nullopt;
    const std::size_t stride = Stride(width, bitsPerPixel);
    if (pixelOffset > file.size() || (file.size() - pixelOffset) / stride < std::size_t(height))
        return std::nullopt;

    Frame frame;
    frame.Width = width;
    frame.Height = height;
    frame.Pixels.resize(static_cast<std::size_t>(width) * height * 3);
    // For 32-bit files only the first three bytes of each pixel are copied and the fourth is
    // dropped.
    const int step = bitsPerPixel / 8;
    for (std::int32_t y = 0; y < height; ++y)
    {
        // Positive heights are stored bottom-up.
        const std::int32_t row = signedHeight > 0 ? height - 1 - y : y;
        const unsigned char* source = bytes + pixelOffset + static_cast<std::size_t>(row) * stride;
        unsigned char* target = frame.Pixels.data() + static_cast<std::size_t>(y) * width * 3;
        for (std::int32_t x = 0; x < width; ++x)
            std::memcpy(target + x * 3, source + x * step, 3);
    }
    return frame;
}

std::string TalMovieStrip::WriteBitmap(const Frame& frame)
{
    const std::size_t stride = Stride(frame.Width, 24);
    const std::size_t imageSize = stride * frame.Height;
    // The string starts zero-filled, which supplies compression 0, the row padding and every
    // header field not set below.
    std::string file(FileHeaderSize + InfoHeaderSize + imageSize, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(file.data());
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLe32(bytes + 2, static_cast<std::uint32_t>(file.size()));
    PutLe32(bytes + 10, FileHeaderSize + InfoHeaderSize);
    unsigned char* info = bytes + FileHeaderSize;
    PutLe32(info, InfoHeaderSize);
    PutLe32(info + 4, static_cast<std::uint32_t>(frame.Width));
    // A positive height marks the rows as bottom-up, which is why row y of the frame is written at
    // stored row Height - 1 - y.
    PutLe32(info + 8, static_cast<std::uint32_t>(frame.Height));
    PutLe16(info + 12, 1);
    PutLe16(info + 14, 24);
    PutLe32(info + 20, static_cast<std::uint32_t>(imageSize));
    unsigned char* pixels = info + InfoHeaderSize;
    for (std::int32_t y = 0; y < frame.Height; ++y)
        std::memcpy(pixels + static_cast<std::size_t>(frame.Height - 1 - y) * stride,
                    frame.Pixels.data() + static_cast<std::size_t>(y) * frame.Width * 3,
                    static_cast<std::size_t>(frame.Width) * 3);
    return file;
}

std::optional<std::string> TalMovieStrip::Compose(const std::vector<std::string>& files)
{
    std::vector<Frame> frames;
    for (const std::string& file : files)
    {
        std::optional<Frame> frame = ReadBitmap(file);
        if (!frame)
            return std::nullopt;
        frames.push_back(std::move(*frame));
    }
    if (frames.empty())
        return std::nullopt;
    // All frames are halved together so they keep their proportions. Sixteen frames of 3840 × 2160
    // give (61440 + 60) × 2160 = 132,840,000 pixels; one halving gives 30780 × 1080 = 33,242,400,
    // which fits.
    while (StripPixels(frames) > MaxPixels)
        for (Frame& frame : frames)
            frame = Halved(frame);

    Frame strip;
    strip.Height = frames.front().Height;
    // The division is exact because StripPixels is the strip width times this same first-frame
    // height.
    strip.Width = static_cast<std::int32_t>(StripPixels(frames) / strip.Height);
    // Zero bytes are black, which is what the gaps and the room under shorter frames show.
    strip.Pixels.assign(static_cast<std::size_t>(strip.Width) * strip.Height * 3, 0);
    std::int32_t left = 0;
    for (const Frame& frame : frames)
    {
        const std::int32_t rows = std::min(frame.Height, strip.Height);
        for (std::int32_t y = 0; y < rows; ++y)
            std::memcpy(strip.Pixels.data() +
                            (static_cast<std::size_t>(y) * strip.Width + left) * 3,
                        frame.Pixels.data() + static_cast<std::size_t>(y) * frame.Width * 3,
                        static_cast<std::size_t>(frame.Width) * 3);
        // Each frame starts at column left, which then moves past the frame and one Gap.
        left += frame.Width + Gap;
    }
    return WriteBitmap(strip);
}
