#pragma once

#include "storage/TalStream.h"

#include <cstdint>

// A stream over one heap block that grows in 8192-byte steps. Only the low
// 32 bits of positions, sizes and offsets are used. SetSize only reserves or
// releases room (and may cut the size); the size grows through Write.
class TalMemoryStream : public TalStream
{
  public:
    static constexpr std::uint32_t BlockStep = 8192;

    TalMemoryStream();
    ~TalMemoryStream() override;

    std::int64_t GetPosition() override { return _m_Position; }
    void SetPosition(std::int64_t position) override;
    std::int64_t GetSize() override { return _m_Size; }
    void SetSize(std::int64_t size) override;
    std::int32_t Read(void* buffer, std::int32_t count) override;
    std::int32_t Write(const void* buffer, std::int32_t count) override;
    // An unknown origin changes nothing and returns the position.
    std::int64_t Seek(int origin, std::int64_t offset) override;
    bool Eof() override { return _m_Position >= _m_Size; }

    // The data block: GetSize() bytes, valid until SetSize, Clear or a growing Write.
    void* GetMemory() const { return _m_Data; }
    std::uint32_t GetCapacity() const { return _m_Capacity; }
    // Cuts the size (and a position beyond it) but keeps the room, for a
    // buffer that is refilled at once; a larger size changes nothing.
    void Truncate(std::uint32_t size);
    // Writes the whole content from the file's beginning; an existing longer
    // file keeps its bytes beyond the new content.
    void SaveToFile(const char* fileName);

  private:
    std::uint32_t _m_Capacity = 0;
    std::uint32_t _m_Position = 0;
    std::uint32_t _m_Size = 0;
    char* _m_Data = nullptr;
};
