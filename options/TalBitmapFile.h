#pragma once

#include <optional>
#include <string>

// What the options need to know of a Windows bitmap file (BMP) before it is
// stored as an icon: its size in pixels. Only the headers are read, and
// every length in them is checked against the bytes there are.
class TalBitmapFile
{
  public:
    struct Size
    {
        int width = 0;
        int height = 0; // positive also for a top-down bitmap
    };

    // The size of a complete bitmap file: "BM", a core (12 bytes) or info
    // (40 bytes or more) header, one plane, 1 to 32 bits per pixel, and for
    // an uncompressed bitmap all its rows present. None for anything else.
    static std::optional<Size> Dimensions(const std::string& bytes);
};
