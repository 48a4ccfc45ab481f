#pragma once

#include "storage/TalStream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TALPDFBYTES
{

// Random access to the bytes of a PDF file (through a stream the caller
// owns, read in aligned blocks) or of a decoded object stream (in memory),
// with the line and dictionary readers of the information reader. Read
// errors of the stream propagate.
class TalPdfBytes
{
  public:
    // The longest dictionary text kept for the information, the catalog and
    // the page tree; stream dictionaries get more (cross-reference streams
    // with long /Index arrays).
    static constexpr std::size_t MaxDictionary = 4095;
    static constexpr std::size_t MaxStreamDictionary = 65535;

    TalPdfBytes(TalStream& stream, std::int64_t size);
    explicit TalPdfBytes(std::string bytes);

    std::int64_t Size() const { return _m_Size; }
    // -1 outside the bytes.
    int ByteAt(std::int64_t position);

    std::int64_t GetPosition() const { return _m_Position; }
    void SetPosition(std::int64_t position) { _m_Position = position; }

    // From the position, line breaks skipped, up to the next line break
    // (at most 4095 bytes); the position is left on that break.
    std::size_t ReadNextLine();
    // Backwards from the position, line breaks skipped, to the preceding line
    // break; its last 4094 bytes are kept, in forward order.
    std::size_t ReadPreviousLine();
    const std::string& Line() const { return _m_Line; }
    std::int64_t LineStart() const { return _m_LineStart; }

    // From the position, the first "<<" (looked for within 64 KiB) to its
    // matching ">>", the end or limit bytes. True when it closed; the
    // position is then on its last ">".
    bool ReadDictionary(std::string& text, std::size_t limit = MaxDictionary);
    // Where the last dictionary read began (its "<<").
    std::int64_t DictionaryStart() const { return _m_DictionaryStart; }
    // After a dictionary that closed: the first byte of the stream data that
    // follows the keyword "stream" and its line break; -1 when there is none.
    std::int64_t StreamDataStart();

  private:
    TalStream* _m_Stream = nullptr;
    std::int64_t _m_Size = 0;
    std::int64_t _m_Position = 0;
    std::string _m_Line;
    std::int64_t _m_LineStart = 0;
    std::int64_t _m_DictionaryStart = -1;
    // The bytes in memory, or one aligned block of the stream.
    std::vector<unsigned char> _m_Cache;
    std::int64_t _m_CacheStart = -1;
};

} // namespace TALPDFBYTES
