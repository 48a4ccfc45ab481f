#include "describers/TalByteOrderMark.h"

namespace TALBYTEORDERMARK
{

Encoding Detect(TalStream& stream)
{
    unsigned char mark[2] = {0, 0};
    std::int32_t got = 0;
    while (got < 2)
    {
        const std::int32_t part = stream.Read(mark + got, 2 - got);
        if (part <= 0)
            break;
        got += part;
    }
    stream.SetPosition(0);
    if (got == 2 && mark[0] == 0xFF && mark[1] == 0xFE)
        return Utf16LittleEndian;
    if (got == 2 && mark[0] == 0xFE && mark[1] == 0xFF)
        return Utf16BigEndian;
    return EightBit;
}

} // namespace TALBYTEORDERMARK
