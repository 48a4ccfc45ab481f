/*
 * Collects an export's text and sends it to the stream in chunks, recording a write failure so it
 * is raised only once; every later Flush then just discards its text.
 */
#include "export/TalExportOutput.h"

#include "storage/TalException.h"
#include "storage/TalStream.h"

#include <algorithm>
#include <climits>

void TalExportOutput::Flush()
{
    if (_m_Failed)
    {
        _m_Buffer.clear();
        return;
    }
    std::size_t done = 0;
    try
    {
        // The stream takes a 32-bit count, so a larger buffer goes out in pieces of at most
        // INT_MAX bytes; a zero or negative count raises TalException.
        while (done < _m_Buffer.size())
        {
            const auto count =
                static_cast<std::int32_t>(std::min<std::size_t>(_m_Buffer.size() - done, INT_MAX));
            const std::int32_t written = _m_Stream->Write(_m_Buffer.data() + done, count);
            if (written <= 0)
                throw TalException("[TalExportOutput::Flush] An error has occured when writing!");
            done += static_cast<std::size_t>(written);
        }
    }
    catch (const TalException&)
    {
        _m_Failed = true;
        _m_Buffer.clear();
        throw;
    }
    _m_Buffer.clear();
}

void TalExportOutput::FlushAfterFailure() noexcept
{
    try
    {
        Flush();
    }
    catch (const TalException&)
    {
        // The failure that ended the export has been shown; this one repeats it.
    }
}
