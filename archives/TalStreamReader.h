#pragma once

#include <cstdint>
#include <vector>

class TalStream;

// Reads a stream through one buffer, so that parsing many small records costs
// a few large reads. Reading beyond the end gives fewer bytes, never an error;
// errors of the stream itself propagate.
class TalStreamReader
{
  public:
    TalStreamReader(TalStream& stream, std::int64_t size);

    std::int64_t GetSize() const { return _m_Size; }
    std::int64_t GetPosition() const { return _m_Position; }
    // Any position is accepted; beyond the end nothing can be read.
    void SetPosition(std::int64_t position) { _m_Position = position; }
    void Skip(std::uint64_t count);

    // Makes up to count bytes at the position readable in one piece without
    // moving; returns them and sets available to how many there are (fewer
    // near the end). The bytes stay valid until the next call.
    const unsigned char* Peek(std::uint32_t count, std::uint32_t& available);
    // Copies up to count bytes and moves past them; returns how many.
    std::uint32_t Read(void* buffer, std::uint32_t count);

  private:
    TalStream& _m_Stream;
    std::int64_t _m_Size;
    std::int64_t _m_Position = 0;
    std::vector<unsigned char> _m_Buffer;
    std::int64_t _m_BufferStart = 0;
    std::uint32_t _m_BufferLength = 0;
};
