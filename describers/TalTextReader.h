#pragma once

#include "storage/TalStream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace TALTEXTREADER
{

// The head of a text file: at most the line limit (10 unless set) and 1024
// characters. UTF-16 files (by their byte-order mark, or their zero bytes) give UTF-8
// (1024 code units, a pair never split); other files keep their bytes (1024,
// fewer when that would end inside a UTF-8 character).
class TalTextReader
{
  public:
    static constexpr std::uint32_t MaxChars = 1024;
    static constexpr std::uint32_t DefaultMaxLines = 10;

    TalTextReader() = default;
    ~TalTextReader();
    TalTextReader(const TalTextReader&) = delete;
    TalTextReader& operator=(const TalTextReader&) = delete;

    // Taken when 1 <= count <= 64, ignored otherwise.
    void SetMaxLines(std::uint32_t count);
    std::uint32_t GetMaxLines() const { return _m_MaxLines; }

    // False when the file cannot be opened; only a null name raises.
    bool Open(const char* fileName);
    // The same over a stream the reader then owns (tests, data already in memory).
    bool OpenStream(std::unique_ptr<TalStream> stream);
    // The head, zero-terminated, owned by the reader and valid until the next
    // GetHead, Open or Close. Each call reads the head from the file's start.
    const char* GetHead();
    void Close();

  private:
    bool DetectEncoding();
    void ReadEightBit(const std::function<int()>& nextByte);
    void ReadUtf16(const std::function<int()>& nextByte, bool bigEndian);

    std::string _m_FileName;
    std::string _m_Head;
    std::uint32_t _m_MaxChars = MaxChars;
    std::uint32_t _m_MaxLines = DefaultMaxLines;
    int _m_Encoding = 0; // 0 8-bit, 1 UTF-16 little-endian, 2 UTF-16 big-endian
    std::int64_t _m_TextStart = 0;
    std::unique_ptr<TalStream> _m_Stream;
};

} // namespace TALTEXTREADER
