#include "describers/TalByteOrderMark.h"

namespace TALBYTEORDERMARK
{

namespace
{
constexpr std::int32_t SampleSize = 1024;
// A stray zero byte or two in an 8-bit text must not make it UTF-16.
constexpr std::int32_t MinimumZeros = 4;
// At most one unit with a zero on the other side for this many on the zero side.
constexpr std::int32_t OtherSideRatio = 8;
} // namespace

TextEncoding Detect(TalStream& stream)
{
    unsigned char sample[SampleSize];
    std::int32_t got = 0;
    while (got < SampleSize)
    {
        const std::int32_t part = stream.Read(sample + got, SampleSize - got);
        if (part <= 0)
            break;
        got += part;
    }
    stream.SetPosition(0);
    if (got >= 2 && sample[0] == 0xFF && sample[1] == 0xFE)
        return {Utf16LittleEndian, 2};
    if (got >= 2 && sample[0] == 0xFE && sample[1] == 0xFF)
        return {Utf16BigEndian, 2};

    // Units of two zero bytes (padding, NUL characters) say nothing of the
    // order. Characters such as U+3000 or U+4E00 have a zero low byte, so
    // a few zeros on the other side do not make UTF-16 text 8-bit.
    const std::int32_t units = got / 2;
    std::int32_t textUnits = 0;
    std::int32_t zeroFirst = 0;
    std::int32_t zeroSecond = 0;
    for (std::int32_t u = 0; u < units; ++u)
    {
        const bool first = sample[2 * u] == 0;
        const bool second = sample[2 * u + 1] == 0;
        if (first && second)
            continue;
        ++textUnits;
        zeroFirst += first ? 1 : 0;
        zeroSecond += second ? 1 : 0;
    }
    const std::int32_t needed = textUnits / 8 > MinimumZeros ? textUnits / 8 : MinimumZeros;
    if (zeroSecond >= needed && zeroFirst * OtherSideRatio <= zeroSecond)
        return {Utf16LittleEndian, 0};
    if (zeroFirst >= needed && zeroSecond * OtherSideRatio <= zeroFirst)
        return {Utf16BigEndian, 0};
    return {};
}

} // namespace TALBYTEORDERMARK
