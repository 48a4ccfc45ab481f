#pragma once

#include "storage/TalStream.h"

#include <cstdint>
#include <memory>
#include <string>

namespace TALHTMLCONVERTER
{

// The beginning of the visible text of an HTML page: the first 16 KiB are
// walked once with a fixed table of tag and entity rules (no HTML parsing),
// tidied, and cut to the line limit (20 unless set) and 1024 characters.
// Tags the table has no rule for are dropped, character references the
// table has no rule for are written as UTF-8 (TalHtmlEntities), and the line
// breaks of preformatted text (pre) are kept.
// UTF-16 pages (by their byte-order mark, or their zero bytes) give UTF-8, their
// limits counted in code units; other pages keep their bytes, and a cut never
// ends inside a UTF-8 character.
class TalHtmlConverter
{
  public:
    static constexpr std::uint32_t MaxChars = 1024;
    static constexpr std::uint32_t DefaultMaxLines = 20;
    static constexpr std::uint32_t BlockSize = 16384;

    TalHtmlConverter() = default;
    ~TalHtmlConverter();
    TalHtmlConverter(const TalHtmlConverter&) = delete;
    TalHtmlConverter& operator=(const TalHtmlConverter&) = delete;

    // Taken when 1 <= count <= 64, ignored otherwise.
    void SetMaxLines(std::uint32_t count);
    std::uint32_t GetMaxLines() const { return _m_MaxLines; }

    // False when the file cannot be opened; only a null name raises.
    bool Open(const char* fileName);
    // The same over a stream the converter then owns (tests, data in memory).
    bool OpenStream(std::unique_ptr<TalStream> stream);
    // The text, zero-terminated, owned by the converter and valid until the
    // next Convert, Open or Close. Each call converts from the file's start.
    const char* Convert();
    void Close();

    // The walk, tidy passes and cut over a block already read: text holds the
    // page's first characters (at most BlockSize - 1 are used).
    static std::string ConvertText(const std::string& text, std::uint32_t maxLines);

  private:
    void DetectEncoding();
    std::string ReadBlock();
    // The walk, tidy passes and cut over the whole text given.
    static std::string ConvertBlock(const std::string& text, std::uint32_t maxLines,
                                    bool fromUtf16);
    static void Cut(std::string& out, std::uint32_t maxLines, bool fromUtf16);

    std::string _m_FileName;
    std::string _m_Output;
    std::uint32_t _m_MaxLines = DefaultMaxLines;
    int _m_Encoding = 0; // 0 8-bit, 1 UTF-16 little-endian, 2 UTF-16 big-endian
    std::int64_t _m_TextStart = 0;
    std::unique_ptr<TalStream> _m_Stream;
};

} // namespace TALHTMLCONVERTER
