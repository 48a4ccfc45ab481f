#pragma once

#include <cstdint>

// Image format of a thumbnail once decompressed (FilesDataN.DataType). Any
// other stored value shows no picture and is not an error.
enum class DataType : std::int32_t
{
    Bmp = 1,
    Jpeg = 2
};
