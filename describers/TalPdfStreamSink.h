#pragma once

#include "storage/TalStream.h"

#include <cstdint>
#include <string>

namespace TALPDFSTREAMSINK
{

// Where a decompressor writes a PDF stream's data: the first limit bytes are
// kept, the rest is dropped, so data that expands enormously costs no memory.
// Full() tells the decompressor's chunk callback to stop.
class TalPdfStreamSink : public TalStream
{
  public:
    explicit TalPdfStreamSink(std::size_t limit) : _m_Limit(limit) {}

    bool Full() const { return _m_Data.size() >= _m_Limit; }
    std::string& Data() { return _m_Data; }

    std::int64_t GetPosition() override { return static_cast<std::int64_t>(_m_Data.size()); }
    void SetPosition(std::int64_t) override {}
    std::int64_t GetSize() override { return static_cast<std::int64_t>(_m_Data.size()); }
    void SetSize(std::int64_t) override {}
    std::int32_t Read(void*, std::int32_t) override { return 0; }
    std::int32_t Write(const void* buffer, std::int32_t count) override;
    std::int64_t Seek(int, std::int64_t) override { return GetPosition(); }
    bool Eof() override { return true; }

  private:
    std::size_t _m_Limit;
    std::string _m_Data;
};

} // namespace TALPDFSTREAMSINK
