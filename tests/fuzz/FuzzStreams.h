#pragma once

#include "storage/TalMemoryStream.h"
#include "storage/TalStream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Input handed out in pieces of at most a few bytes, so every chunk boundary
// of a decompressor is crossed even by a small input.
class ChunkedInputStream : public TalMemoryStream
{
  public:
    ChunkedInputStream(const std::uint8_t* data, std::size_t size, std::int32_t piece)
        : _m_Piece(piece)
    {
        Write(data, static_cast<std::int32_t>(size));
        SetPosition(0);
    }
    std::int32_t Read(void* buffer, std::int32_t count) override
    {
        return TalMemoryStream::Read(buffer, std::min(count, _m_Piece));
    }

  private:
    std::int32_t _m_Piece;
};

// Counts what a decompressor writes and keeps nothing, so an input that
// expands enormously costs time but no memory.
class CountingSink : public TalStream
{
  public:
    std::int64_t GetPosition() override { return _m_Size; }
    void SetPosition(std::int64_t) override {}
    std::int64_t GetSize() override { return _m_Size; }
    void SetSize(std::int64_t) override {}
    std::int32_t Read(void*, std::int32_t) override { return 0; }
    std::int32_t Write(const void*, std::int32_t count) override
    {
        _m_Size += count;
        return count;
    }
    std::int64_t Seek(int, std::int64_t) override { return _m_Size; }
    bool Eof() override { return true; }

  private:
    std::int64_t _m_Size = 0;
};

// The first byte chooses how the input is handed out: whole, or in pieces
// of 1 to 127 bytes; the rest is the compressed data.
inline std::int32_t PieceSize(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || data[0] >= 128)
        return INT32_MAX;
    return std::max<std::int32_t>(1, data[0]);
}
