/*
 * Each read moves the underlying stream to the window's own position first, so other users may
 * move that stream between reads. The window's positions are relative to begin, and the window
 * never reads past end.
 */
#include "describers/TalPdfStreamWindow.h"

#include "storage/TalException.h"

#include <algorithm>

namespace TALPDFSTREAMWINDOW
{

TalPdfStreamWindow::TalPdfStreamWindow(TalStream& stream, std::int64_t begin, std::int64_t end)
    : _m_Stream(stream), _m_Begin(begin), _m_End(std::max(begin, end)), _m_Position(begin)
{
}

void TalPdfStreamWindow::SetPosition(std::int64_t position)
{
    // Out-of-range positions land on the nearest edge: begin 100, end 200, position 150 gives 200,
    // and -5 gives 100.
    _m_Position = std::clamp(_m_Begin + position, _m_Begin, _m_End);
}

void TalPdfStreamWindow::SetSize(std::int64_t)
{
    throw TalException("[TalPdfStreamWindow::SetSize] The stream is read-only");
}

std::int32_t TalPdfStreamWindow::Read(void* buffer, std::int32_t count)
{
    // The smallest of the request, one chunk and the bytes left in the window; zero or less once
    // the window is used up.
    const std::int64_t wanted = std::min<std::int64_t>({count, ChunkSize, _m_End - _m_Position});
    if (wanted <= 0)
        return 0;
    std::int32_t got = 0;
    try
    {
        _m_Stream.SetPosition(_m_Position);
        got = _m_Stream.Read(buffer, static_cast<std::int32_t>(wanted));
    }
    catch (const TalException&)
    {
        _m_Failed = true;
        throw;
    }
    // A negative result from the underlying stream leaves the position where it was.
    _m_Position += std::max<std::int32_t>(got, 0);
    return got;
}

std::int32_t TalPdfStreamWindow::Write(const void*, std::int32_t)
{
    throw TalException("[TalPdfStreamWindow::Write] The stream is read-only");
}

std::int64_t TalPdfStreamWindow::Seek(int origin, std::int64_t offset)
{
    const std::int64_t base = origin == 0 ? 0 : origin == 1 ? GetPosition() : GetSize();
    SetPosition(base + offset);
    return GetPosition();
}

} // namespace TALPDFSTREAMWINDOW
