#pragma once

#include "storage/TalException.h"
#include "storage/TalStream.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

// A read-only stream over bytes in memory that hands out at most chunk bytes
// per Read and, when failAfter is set, raises the file stream's read error
// once that many bytes have been handed out.
class ChunkedStream : public TalStream
{
  public:
    ChunkedStream(std::string bytes, std::int32_t chunk, std::int64_t failAfter = -1)
        : _m_Bytes(std::move(bytes)), _m_Chunk(chunk), _m_FailAfter(failAfter)
    {
    }

    static std::unique_ptr<TalStream> Make(const std::string& bytes, std::int32_t chunk,
                                           std::int64_t failAfter = -1)
    {
        return std::make_unique<ChunkedStream>(bytes, chunk, failAfter);
    }

    std::int64_t GetPosition() override { return _m_Position; }
    void SetPosition(std::int64_t position) override { _m_Position = position; }
    std::int64_t GetSize() override { return static_cast<std::int64_t>(_m_Bytes.size()); }
    void SetSize(std::int64_t) override
    {
        throw TalException("[ChunkedStream::SetSize] read-only");
    }
    std::int32_t Read(void* buffer, std::int32_t count) override
    {
        if (_m_FailAfter >= 0 && _m_HandedOut >= _m_FailAfter)
            throw TalException("[TalFileStream::Read] An error has occured when reading!");
        const std::int64_t left = GetSize() - _m_Position;
        const std::int32_t n = static_cast<std::int32_t>(
            std::max<std::int64_t>(0, std::min<std::int64_t>({count, _m_Chunk, left})));
        if (n > 0)
            std::memcpy(buffer, _m_Bytes.data() + _m_Position, static_cast<std::size_t>(n));
        _m_Position += n;
        _m_HandedOut += n;
        return n;
    }
    std::int32_t Write(const void*, std::int32_t) override
    {
        throw TalException("[ChunkedStream::Write] read-only");
    }
    std::int64_t Seek(int origin, std::int64_t offset) override
    {
        _m_Position = (origin == 0 ? 0 : origin == 1 ? _m_Position : GetSize()) + offset;
        return _m_Position;
    }
    bool Eof() override { return _m_Position >= GetSize(); }

  private:
    std::string _m_Bytes;
    std::int32_t _m_Chunk;
    std::int64_t _m_FailAfter;
    std::int64_t _m_Position = 0;
    std::int64_t _m_HandedOut = 0;
};

// Text as UTF-16 with its byte-order mark; characters are taken as code points below 256.
inline std::string Utf16(const std::string& text, bool bigEndian)
{
    std::string out = bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
    for (unsigned char c : text)
    {
        out += static_cast<char>(bigEndian ? 0 : c);
        out += static_cast<char>(bigEndian ? c : 0);
    }
    return out;
}

// Any text as UTF-16 in the given byte order, with or without a byte-order mark
// (the compiler, not our code, makes the code units of a u"" literal).
inline std::string Utf16Units(std::u16string_view text, bool bigEndian, bool mark = true)
{
    std::string out;
    if (mark)
        out = bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
    for (const char16_t unit : text)
    {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}
