#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The picture of a movie's frames side by side, as one bitmap file: the
// first frame as it is, each further frame 4 pixels to the right of the one
// before, all at the top, the strip as high as the first frame (taller
// frames are cut at the bottom, the room below shorter ones and the gaps
// stay black). The import reduces it to a thumbnail afterwards.
class TalMovieStrip
{
  public:
    static constexpr std::int32_t Gap = 4;
    // A strip larger than this (16 frames of a 4K movie come to 133 million
    // pixels) is made of frames halved until it fits, so that one movie
    // cannot take hundreds of megabytes of the program's memory.
    static constexpr std::int64_t MaxPixels = 48 * 1000 * 1000;

    struct Frame
    {
        std::int32_t Width = 0;
        std::int32_t Height = 0;
        // Rows top first, 3 bytes (blue, green, red) per pixel, no padding.
        std::vector<unsigned char> Pixels;
    };

    // A complete bitmap file of 24 or 32 bits per pixel, uncompressed, rows
    // either way up; nothing for anything else or for a file whose sizes do
    // not fit its bytes.
    static std::optional<Frame> ReadBitmap(const std::string& file);
    // A 24-bit bottom-up bitmap file of the frame.
    static std::string WriteBitmap(const Frame& frame);

    // The strip of every frame, in order; nothing when there is no frame or
    // one of them is no bitmap (the movie then goes without a picture).
    static std::optional<std::string> Compose(const std::vector<std::string>& frames);
};
