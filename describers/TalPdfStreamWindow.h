#pragma once

#include "storage/TalStream.h"

#include <cstdint>

namespace TALPDFSTREAMWINDOW
{

// A read-only view of the bytes [begin, end) of another stream, handed out
// in pieces of at most ChunkSize bytes, so that a decompressor fed from it
// reads little past what it needs. A read error of the other stream is
// remembered (Failed) before it propagates, so a caller can tell it from a
// complaint about the data.
class TalPdfStreamWindow : public TalStream
{
  public:
    static constexpr std::int32_t ChunkSize = 8192;

    TalPdfStreamWindow(TalStream& stream, std::int64_t begin, std::int64_t end);

    bool Failed() const { return _m_Failed; }

    std::int64_t GetPosition() override { return _m_Position - _m_Begin; }
    void SetPosition(std::int64_t position) override;
    std::int64_t GetSize() override { return _m_End - _m_Begin; }
    void SetSize(std::int64_t size) override;
    std::int32_t Read(void* buffer, std::int32_t count) override;
    std::int32_t Write(const void* buffer, std::int32_t count) override;
    std::int64_t Seek(int origin, std::int64_t offset) override;
    bool Eof() override { return _m_Position >= _m_End; }

  private:
    TalStream& _m_Stream;
    std::int64_t _m_Begin;
    std::int64_t _m_End;
    std::int64_t _m_Position;
    bool _m_Failed = false;
};

} // namespace TALPDFSTREAMWINDOW
