#pragma once

#include <cstdint>
#include <string>

// One file for the picture or movie describers, or an archive to list, as
// the import asks for it.
struct TalDescribeRequest
{
    enum class Kind : std::uint32_t
    {
        Image = 1,
        Media = 2,
        // The entries of a 7z, cpio, ar, deb, RPM, CAB, LHA or XAR archive.
        ArchiveList = 3,
        // Honoured only by a helper started with test hooks: it crashes, or never answers.
        TestCrash = 0xC0,
        TestHang = 0xC1,
    };

    Kind RequestKind = Kind::Image;
    std::string FileName;
    // Image: the thumbnail's longer side; 0 or less asks for no thumbnail.
    std::int32_t ThumbnailPixelSize = 128;
    // Media: how many frames to take; 0 asks for none.
    std::int32_t FrameCount = 0;
};
