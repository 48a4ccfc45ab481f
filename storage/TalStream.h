#pragma once

#include <cstdint>

// The byte stream every reader, writer and cache moves data through.
// Positions and sizes are 64-bit; Seek origins are 0 (beginning),
// 1 (current position) and 2 (end). Every failure is a TalException.
class TalStream
{
  public:
    TalStream() = default;
    // A file stream that deletes its temporary file reports a failed deletion
    // by throwing from its destructor, so the whole hierarchy allows it.
    virtual ~TalStream() noexcept(false) = default;
    TalStream(const TalStream&) = delete;
    TalStream& operator=(const TalStream&) = delete;

    virtual std::int64_t GetPosition() = 0;
    virtual void SetPosition(std::int64_t position) = 0;
    virtual std::int64_t GetSize() = 0;
    virtual void SetSize(std::int64_t size) = 0;
    // Returns the bytes actually read: fewer at the end, 0 at the end.
    virtual std::int32_t Read(void* buffer, std::int32_t count) = 0;
    virtual std::int32_t Write(const void* buffer, std::int32_t count) = 0;
    virtual std::int64_t Seek(int origin, std::int64_t offset) = 0;
    virtual bool Eof() = 0;

    // Copies the whole content, from this stream's beginning, into destination
    // at destination's current position; this stream is left at its end.
    void SaveToStream(TalStream* destination);
    // SetSize(0): truncates a file, shrinks a memory block to its first 8 KiB.
    void Clear();

    // SaveToStream copies through a buffer of at most this many bytes.
    static constexpr std::int32_t CopyChunkSize = 0xFFFF;
};
