#pragma once

#include "storage/TalStream.h"

namespace TALBYTEORDERMARK
{

enum Encoding
{
    EightBit = 0,
    Utf16LittleEndian = 1,
    Utf16BigEndian = 2
};

// Reads the first two bytes of a stream and sets its position back to 0:
// 0xFF 0xFE is UTF-16 little-endian, 0xFE 0xFF big-endian, anything else
// (including a UTF-8 mark or a file shorter than two bytes) 8-bit text.
Encoding Detect(TalStream& stream);

} // namespace TALBYTEORDERMARK
