#include "archives/TalStreamReader.h"

#include "storage/TalStream.h"

#include <algorithm>
#include <cstring>

namespace
{
// Reading on from the buffer's end fills large chunks; a jump (the next
// header of a TAR archive, an ISO folder) starts with a small one, so that
// skipping large data does not read much of it.
constexpr std::uint32_t ChunkSize = 64 * 1024;
constexpr std::uint32_t JumpChunkSize = 4 * 1024;
}

TalStreamReader::TalStreamReader(TalStream& stream, std::int64_t size)
    : _m_Stream(stream), _m_Size(size < 0 ? 0 : size)
{
}

void TalStreamReader::Skip(std::uint64_t count)
{
    // Past the end any further move is meaningless; stay there instead of overflowing.
    const std::uint64_t room =
        _m_Position >= _m_Size ? 0 : static_cast<std::uint64_t>(_m_Size - _m_Position);
    _m_Position = count > room ? std::max(_m_Position, _m_Size) : _m_Position + static_cast<std::int64_t>(count);
}

const unsigned char* TalStreamReader::Peek(std::uint32_t count, std::uint32_t& available)
{
    available = 0;
    if (_m_Position < 0 || _m_Position >= _m_Size)
        return _m_Buffer.data();
    const std::uint64_t left = static_cast<std::uint64_t>(_m_Size - _m_Position);
    const std::uint32_t wanted = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, left));
    const bool inside = _m_Position >= _m_BufferStart &&
                        _m_Position + wanted <= _m_BufferStart + _m_BufferLength;
    if (!inside)
    {
        const bool onward = _m_Position == _m_BufferStart + _m_BufferLength;
        const std::uint32_t chunk = onward ? ChunkSize : JumpChunkSize;
        const std::uint32_t fill =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(std::max(wanted, chunk), left));
        if (_m_Buffer.size() < fill)
            _m_Buffer.resize(fill);
        _m_Stream.SetPosition(_m_Position);
        std::uint32_t done = 0;
        while (done < fill)
        {
            const std::int32_t n = _m_Stream.Read(_m_Buffer.data() + done,
                                                  static_cast<std::int32_t>(fill - done));
            if (n <= 0)
                break;
            done += static_cast<std::uint32_t>(n);
        }
        _m_BufferStart = _m_Position;
        _m_BufferLength = done;
    }
    const std::int64_t offset = _m_Position - _m_BufferStart;
    available = static_cast<std::uint32_t>(
        std::min<std::int64_t>(wanted, _m_BufferLength - offset));
    return _m_Buffer.data() + offset;
}

std::uint32_t TalStreamReader::Read(void* buffer, std::uint32_t count)
{
    std::uint32_t available = 0;
    const unsigned char* bytes = Peek(count, available);
    if (available > 0)
        std::memcpy(buffer, bytes, available);
    _m_Position += available;
    return available;
}
