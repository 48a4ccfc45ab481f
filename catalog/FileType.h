#pragma once

#include <cstdint>

// Description class of a file row (FilesN.FileType); stored together with a
// non-empty description, 0 when none is stored.
enum class FileType : std::int32_t
{
    None = 0,
    Image = 1,
    Media = 2,
    Executable = 3,
    Html = 4,
    Text = 5,
    Archive = 6, // RAR, ZIP/JAR, ISO 9660 image, TAR: the comment text
    Pdf = 7
};
