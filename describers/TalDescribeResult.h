#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the describers made of one file. Described is false when the file
// could not be read as its kind, and when its helper crashed or timed out.
struct TalDescribeResult
{
    bool Described = false;
    std::string Text;
    // Image thumbnail: the picture file's bytes and its format code (2 JPEG, 1 BMP, -1 none).
    std::string Thumbnail;
    std::int32_t ThumbnailFormat = -1;
    // Movie frames as complete bitmap files; an empty entry is a frame that could not be had.
    std::vector<std::string> Frames;
    // ArchiveList: the entries, encoded by the archive readers' own wire. A
    // long listing comes in parts, each Partial, the last one not.
    std::string Listing;
    bool Partial = false;
};
