/*
 * Write keeps bytes only until the limit is reached but always reports the full count, so a
 * decompressor never sees a short write and keeps going.
 */
#include "describers/TalPdfStreamSink.h"

#include <algorithm>

namespace TALPDFSTREAMSINK
{

std::int32_t TalPdfStreamSink::Write(const void* buffer, std::int32_t count)
{
    if (count <= 0)
        return 0;
    const std::size_t room = _m_Limit - std::min(_m_Limit, _m_Data.size());
    _m_Data.append(static_cast<const char*>(buffer),
                   std::min(room, static_cast<std::size_t>(count)));
    return count;
}

} // namespace TALPDFSTREAMSINK
