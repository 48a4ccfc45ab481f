/*
 * Keeps the stream's bytes in one malloc'd block whose capacity is a multiple of BlockStep and at
 * least the size, with a 32-bit position and size inside it. Write is the only call that grows the
 * size: when the end passes the capacity, it grows the block through SetSize, and it zero-fills
 * any gap left by a position beyond the size. Read copies from the position up to the size.
 * SetPosition and relative or end Seeks keep the position within 0..size, but a Seek from the
 * beginning may go past the size for a later Write.
 */
#include "storage/TalMemoryStream.h"

#include "storage/TalException.h"
#include "storage/TalFileStream.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

TalMemoryStream::TalMemoryStream()
{
    _m_Data = static_cast<char*>(std::malloc(BlockStep));
    if (_m_Data == nullptr)
        throw TalException("[TalMemoryStream::TalMemoryStream] Can't allocate memory!");
    _m_Capacity = BlockStep;
}

TalMemoryStream::~TalMemoryStream()
{
    std::free(_m_Data);
}

void TalMemoryStream::SetPosition(std::int64_t position)
{
    // Only the low 32 bits count: position 0x100000010 becomes 16.
    const auto wanted = static_cast<std::uint32_t>(position);
    if (wanted > _m_Size)
        throw TalException("[TalMemoryStream::SetPosition] Can't seek after EOF!");
    _m_Position = wanted;
}

void TalMemoryStream::SetSize(std::int64_t size)
{
    const auto wanted = static_cast<std::uint32_t>(size);
    // The smallest multiple of 8192 above the size; past 4 GiB it has no 32-bit value.
    const std::uint64_t capacity =
        (std::uint64_t{wanted} & ~std::uint64_t{BlockStep - 1}) + BlockStep;
    if (capacity > UINT32_MAX)
        throw TalException("[TalMemoryStream::SetSize] Can't allocate enough memory!");
    // On failure the old block is kept, so the stream stays usable.
    char* data = static_cast<char*>(std::realloc(_m_Data, capacity));
    if (data == nullptr)
        throw TalException("[TalMemoryStream::SetSize] Can't allocate enough memory!");
    _m_Data = data;
    _m_Capacity = static_cast<std::uint32_t>(capacity);
    // A smaller size cuts the content and pulls the position back with it.
    if (_m_Size > wanted)
        _m_Size = wanted;
    if (_m_Position > wanted)
        _m_Position = wanted;
}

void TalMemoryStream::Truncate(std::uint32_t size)
{
    if (_m_Size > size)
        _m_Size = size;
    if (_m_Position > _m_Size)
        _m_Position = _m_Size;
}

std::int32_t TalMemoryStream::Read(void* buffer, std::int32_t count)
{
    // Beyond the size (after a Seek from the beginning) there is nothing to read.
    if (count <= 0 || _m_Position >= _m_Size)
        return 0;
    auto n = static_cast<std::uint32_t>(count);
    // Clamp the count to the bytes between the position and the size: position 90, size 100, count
    // 50 reads 10.
    if (n > _m_Size - _m_Position)
        n = _m_Size - _m_Position;
    std::memcpy(buffer, _m_Data + _m_Position, n);
    _m_Position += n;
    return static_cast<std::int32_t>(n);
}

std::int32_t TalMemoryStream::Write(const void* buffer, std::int32_t count)
{
    if (count <= 0)
        return 0;
    // A 64-bit sum, so an end past 4 GiB is detected instead of wrapping.
    const std::uint64_t end = std::uint64_t{_m_Position} + static_cast<std::uint32_t>(count);
    if (end > _m_Capacity)
    {
        if (end > UINT32_MAX)
            throw TalException("[TalMemoryStream::SetSize] Can't allocate enough memory!");
        // Here end is above the capacity and the size is at most the capacity, so SetSize only
        // grows the block and never cuts the size or the position.
        SetSize(static_cast<std::int64_t>(end));
    }
    // A position sought beyond the size leaves a gap: zeros, never old heap bytes.
    if (_m_Position > _m_Size)
        std::memset(_m_Data + _m_Size, 0, _m_Position - _m_Size);
    std::memcpy(_m_Data + _m_Position, buffer, static_cast<std::size_t>(count));
    // end fits 32 bits: it is at most the capacity or was checked above.
    _m_Position = static_cast<std::uint32_t>(end);
    if (_m_Position > _m_Size)
        _m_Size = _m_Position;
    return count;
}

std::int64_t TalMemoryStream::Seek(int origin, std::int64_t offset)
{
    const auto delta = static_cast<std::int32_t>(offset);
    switch (origin)
    {
    case 0:
        if (delta < 0)
            throw TalException("[TalMemoryStream::Seek] Can't seek before BOF!");
        // This may pass the size; Read then returns 0, and Write fills the gap with zeros.
        _m_Position = static_cast<std::uint32_t>(delta);
        break;
    case 1:
    {
        const std::int64_t moved = std::int64_t{_m_Position} + delta;
        if (moved < 0)
            throw TalException("[TalMemoryStream::Seek] Can't seek before BOF!");
        if (moved > _m_Size)
            throw TalException("[TalMemoryStream::Seek] Can't seek after EOF!");
        _m_Position = static_cast<std::uint32_t>(moved);
        break;
    }
    case 2:
    {
        if (delta > 0)
            throw TalException("[TalMemoryStream::Seek] Can't seek after EOF!");
        // An offset larger than the content would wrap around: refuse it.
        const std::int64_t moved = std::int64_t{_m_Size} + delta;
        if (moved < 0)
            throw TalException("[TalMemoryStream::Seek] Can't seek before BOF!");
        _m_Position = static_cast<std::uint32_t>(moved);
        break;
    }
    default:
        break;
    }
    return _m_Position;
}

void TalMemoryStream::SaveToFile(const char* fileName)
{
    // Access 2 opens for reading and writing; creation 2 opens or creates without truncating.
    std::unique_ptr<TalFileStream> file(new (std::nothrow) TalFileStream(fileName, false, 2, 2, 2));
    if (!file)
        throw TalException("[TalMemoryStream::SaveToFile] Can't create file stream!");
    SaveToStream(file.get());
}
