/*
 * Buffers decompressed output and hands it to the owner's parser, either once it reaches the size
 * threshold or on an explicit Parse call.
 */
#include "archives/TalTarChunkStream.h"

std::int32_t TalTarChunkStream::Write(const void* buffer, std::int32_t count)
{
    if (_m_Ended)
        return count;
    const std::int32_t written = TalMemoryStream::Write(buffer, count);
    if (!_m_Parsing && GetSize() >= ParseThreshold)
        Parse();
    return written;
}

bool TalTarChunkStream::Parse()
{
    // A call made while the parser is still running returns at once instead of re-entering it.
    if (_m_Ended || _m_Parsing)
        return _m_Ended;
    _m_Parsing = true;
    try
    {
        _m_Ended = _m_Parser(_m_Owner);
    }
    catch (...)
    {
        _m_Parsing = false;
        throw;
    }
    _m_Parsing = false;
    return _m_Ended;
}
