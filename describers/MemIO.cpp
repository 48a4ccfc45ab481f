/*
 * Serves a memory block to FreeImage through its IO callbacks: the constructor puts four static
 * functions into the FreeImageIO kept inside the object, and FreeImage passes GetHandle's pointer
 * back to each, so reads and seeks share _m_Position. Seek sets any position unchecked; Read alone
 * keeps to the block.
 */
#include "describers/MemIO.h"

#include <FreeImage.h>
#include <algorithm>
#include <cstring>

namespace TALFREEIMAGE
{

// _m_IO is raw storage read as a FreeImageIO, so the structure must fit it.
static_assert(sizeof(FreeImageIO) == 4 * sizeof(void*));

MemIO::MemIO(const void* start, std::uint32_t size)
    : _m_Start(static_cast<const unsigned char*>(start)), _m_Size(size)
{
    FreeImageIO* io = GetIO();
    io->read_proc = &MemIO::Read;
    io->write_proc = &MemIO::Write;
    io->seek_proc = &MemIO::Seek;
    io->tell_proc = &MemIO::Tell;
}

FreeImageIO* MemIO::GetIO()
{
    return reinterpret_cast<FreeImageIO*>(_m_IO);
}

unsigned MemIO::Read(void* buffer, unsigned size, unsigned count, void* handle)
{
    MemIO* io = static_cast<MemIO*>(handle);
    if (size == 0 || io->_m_Position < 0 || io->_m_Position >= io->_m_Size)
        return 0;
    // Whole items only, as fread does.
    const std::int64_t left = io->_m_Size - io->_m_Position;
    // Size 4, count 10, 10 bytes left: 2 items, 8 bytes copied, the last 2 left unread.
    const std::int64_t items = std::min<std::int64_t>(count, left / size);
    std::memcpy(buffer, io->_m_Start + io->_m_Position, static_cast<std::size_t>(items * size));
    io->_m_Position += items * size;
    return static_cast<unsigned>(items);
}

unsigned MemIO::Write(void*, unsigned size, unsigned, void*)
{
    return size;
}

int MemIO::Seek(void* handle, long offset, int origin)
{
    MemIO* io = static_cast<MemIO*>(handle);
    if (origin == SEEK_SET)
        io->_m_Position = offset;
    else if (origin == SEEK_END)
        io->_m_Position = io->_m_Size + offset;
    else
        io->_m_Position += offset;
    return 0;
}

long MemIO::Tell(void* handle)
{
    return static_cast<long>(static_cast<MemIO*>(handle)->_m_Position);
}

} // namespace TALFREEIMAGE
