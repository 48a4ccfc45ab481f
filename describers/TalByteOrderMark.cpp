#include "describers/TalByteOrderMark.h"

namespace TALBYTEORDERMARK
{

namespace
{
constexpr std::int32_t SampleSize = 1024;
// A stray zero byte or two in an 8-bit text must not make it UTF-16.
constexpr std::int32_t MinimumZeros = 4;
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

    const std::int32_t units = got / 2;
    std::int32_t zeroFirst = 0;
    std::int32_t zeroSecond = 0;
    for (std::int32_t u = 0; u < units; ++u)
    {
        zeroFirst += sample[2 * u] == 0 ? 1 : 0;
        zeroSecond += sample[2 * u + 1] == 0 ? 1 : 0;
    }
    const std::int32_t needed = units / 8 > MinimumZeros ? units / 8 : MinimumZeros;
    if (zeroFirst == 0 && zeroSecond >= needed)
        return {Utf16LittleEndian, 0};
    if (zeroSecond == 0 && zeroFirst >= needed)
        return {Utf16BigEndian, 0};
    return {};
}

} // namespace TALBYTEORDERMARK
