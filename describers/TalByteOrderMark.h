#pragma once

#include "storage/TalStream.h"

#include <cstdint>

namespace TALBYTEORDERMARK
{

enum Encoding
{
    EightBit = 0,
    Utf16LittleEndian = 1,
    Utf16BigEndian = 2
};

struct TextEncoding
{
    Encoding encoding = EightBit;
    // Where the text begins: 2 after a byte-order mark, else 0.
    std::int64_t textStart = 0;
};

// Reads the beginning of a stream and sets its position back to 0.
// 0xFF 0xFE is UTF-16 little-endian, 0xFE 0xFF big-endian. Without a mark,
// text whose zero bytes sit in the high halves of 16-bit units (at least
// four, and one unit in eight; units of two zeros not counted) is UTF-16
// too, when at most one unit in eight has its zero in the low half instead:
// no 8-bit text looks like that. Anything else, a UTF-8 mark included, is
// 8-bit text.
TextEncoding Detect(TalStream& stream);

} // namespace TALBYTEORDERMARK
