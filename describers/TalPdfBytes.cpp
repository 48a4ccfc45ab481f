/*
 * Gives bounded, byte-by-byte access to a PDF held either in a TalStream or in memory, and reads
 * from it lines forward or backward, a << >> dictionary, and the start of stream data. ByteAt
 * reads every byte: for a stream it keeps one aligned 4096-byte window and reloads it on a miss,
 * while bytes given as a string fill that window whole. The other methods move the shared
 * _m_Position and leave their results in _m_Line, _m_LineStart or _m_DictionaryStart.
 * StreamDataStart expects _m_Position on the dictionary's final '>', where ReadDictionary leaves
 * it.
 */
#include "describers/TalPdfBytes.h"

#include "describers/TalPdfString.h"

namespace TALPDFBYTES
{

namespace
{
constexpr std::size_t MaxLine = 4095;
constexpr std::size_t MaxPreviousLine = 4094;
constexpr std::int64_t CacheBlock = 4096;
// How far past an object's offset its dictionary may begin ("12 0 obj" and
// white space come first); a damaged offset must not make every lookup walk
// the whole file.
constexpr std::int64_t MaxDictionarySearch = 65536;
// White space allowed between a stream's dictionary and its keyword.
constexpr int MaxWhiteBeforeStream = 256;

bool IsLineBreak(int c)
{
    return c == '\r' || c == '\n';
}
} // namespace

TalPdfBytes::TalPdfBytes(TalStream& stream, std::int64_t size) : _m_Stream(&stream), _m_Size(size)
{
}

TalPdfBytes::TalPdfBytes(std::string bytes)
    : _m_Size(static_cast<std::int64_t>(bytes.size())), _m_Cache(bytes.begin(), bytes.end()),
      _m_CacheStart(0)
{
}

// Returns -1 outside 0 to size - 1 and when the stream ends early, and the methods here stop on
// it. For example, position 5000 loads the window 4096 to 8191.
int TalPdfBytes::ByteAt(std::int64_t position)
{
    if (position < 0 || position >= _m_Size)
        return -1;
    if (_m_Stream == nullptr)
        return _m_Cache[static_cast<std::size_t>(position)];
    if (_m_CacheStart < 0 || position < _m_CacheStart ||
        position >= _m_CacheStart + static_cast<std::int64_t>(_m_Cache.size()))
    {
        _m_CacheStart = position - position % CacheBlock;
        _m_Cache.resize(CacheBlock);
        _m_Stream->SetPosition(_m_CacheStart);
        std::size_t got = 0;
        // Read may return fewer bytes than asked for, so it is repeated until the window is full
        // or the stream stops.
        while (got < _m_Cache.size())
        {
            const std::int32_t part = _m_Stream->Read(
                _m_Cache.data() + got, static_cast<std::int32_t>(_m_Cache.size() - got));
            if (part <= 0)
                break;
            got += static_cast<std::size_t>(part);
        }
        _m_Cache.resize(got);
        if (position >= _m_CacheStart + static_cast<std::int64_t>(got))
        {
            _m_CacheStart = -1; // the file is shorter than it said
            return -1;
        }
    }
    return _m_Cache[static_cast<std::size_t>(position - _m_CacheStart)];
}

// A line longer than MaxLine is cut at that length, and the rest of it comes back from the next
// call.
std::size_t TalPdfBytes::ReadNextLine()
{
    _m_Line.clear();
    while (IsLineBreak(ByteAt(_m_Position)))
        ++_m_Position;
    _m_LineStart = _m_Position;
    for (int c = ByteAt(_m_Position); c >= 0 && !IsLineBreak(c) && _m_Line.size() < MaxLine;
         c = ByteAt(_m_Position))
    {
        _m_Line += static_cast<char>(c);
        ++_m_Position;
    }
    return _m_Line.size();
}

// Keeps at most the last MaxPreviousLine bytes of a long line but still walks to its start,
// leaving _m_Position on the line break before it or at -1.
std::size_t TalPdfBytes::ReadPreviousLine()
{
    _m_Line.clear();
    while (IsLineBreak(ByteAt(_m_Position)))
        --_m_Position;
    std::string reversed;
    for (int c = ByteAt(_m_Position); c >= 0 && !IsLineBreak(c); c = ByteAt(_m_Position))
    {
        if (reversed.size() < MaxPreviousLine)
            reversed += static_cast<char>(c);
        --_m_Position;
    }
    _m_Line.assign(reversed.rbegin(), reversed.rend());
    return _m_Line.size();
}

bool TalPdfBytes::ReadDictionary(std::string& text, std::size_t limit)
{
    text.clear();
    _m_DictionaryStart = -1;
    const std::int64_t searchEnd = _m_Position + MaxDictionarySearch;
    int previous = -1;
    int c = ByteAt(_m_Position);
    while (c >= 0 && !(c == '<' && previous == '<'))
    {
        if (_m_Position >= searchEnd)
            return false;
        previous = c;
        c = ByteAt(++_m_Position);
    }
    if (c < 0)
        return false;
    // Points at the first '<' of the pair.
    _m_DictionaryStart = _m_Position - 1;
    text = "<<";
    int depth = 1;
    previous = '<';
    // Returns false when limit bytes have been taken or the data ends before the nesting closes;
    // on true, _m_Position is on the closing '>'.
    while (depth > 0 && text.size() < limit)
    {
        c = ByteAt(++_m_Position);
        if (c < 0)
            break;
        text += static_cast<char>(c);
        // Pairs overlap: "<<<" opens two levels, ">>>" closes two.
        if (c == '<' && previous == '<')
            ++depth;
        else if (c == '>' && previous == '>')
            --depth;
        previous = c;
    }
    return depth == 0;
}

std::int64_t TalPdfBytes::StreamDataStart()
{
    std::int64_t p = _m_Position + 1;
    for (int white = 0; white < MaxWhiteBeforeStream && ByteAt(p) >= 0 &&
                        TALPDFSTRING::TalPdfString::IsWhite(static_cast<char>(ByteAt(p)));
         ++white)
        ++p;
    for (const char* keyword = "stream"; *keyword != '\0'; ++keyword, ++p)
        if (ByteAt(p) != *keyword)
            return -1;
    // The keyword ends its line with CR LF or LF; a lone CR is taken too.
    if (ByteAt(p) == '\r')
        ++p;
    if (ByteAt(p) == '\n')
        ++p;
    // p may equal _m_Size when the stream data would begin at the very end.
    return p <= _m_Size ? p : -1;
}

} // namespace TALPDFBYTES
