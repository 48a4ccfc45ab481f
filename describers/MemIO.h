#pragma once

#include <cstdint>

struct FreeImageIO;

namespace TALFREEIMAGE
{

// FreeImage's reader over a picture file held in memory. Reads never pass
// the end given at construction: a header that lies about its sizes gets
// short reads instead of bytes beyond the block.
class MemIO
{
  public:
    MemIO(const void* start, std::uint32_t size);
    MemIO(const MemIO&) = delete;
    MemIO& operator=(const MemIO&) = delete;

    // The four callbacks in FreeImage's order (read, write, seek, tell).
    FreeImageIO* GetIO();
    void* GetHandle() { return this; }

  private:
    static unsigned Read(void* buffer, unsigned size, unsigned count, void* handle);
    static unsigned Write(void* buffer, unsigned size, unsigned count, void* handle);
    static int Seek(void* handle, long offset, int origin);
    static long Tell(void* handle);

    const unsigned char* _m_Start;
    std::int64_t _m_Position = 0;
    std::int64_t _m_Size;
    alignas(void*) unsigned char _m_IO[4 * sizeof(void*)];
};

} // namespace TALFREEIMAGE
