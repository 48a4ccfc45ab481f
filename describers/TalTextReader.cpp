/*
 * Reads the start of a text file or stream as UTF-8. When the source is opened, the byte-order
 * mark is detected, which fixes the encoding and where the text begins. GetHead then reads from
 * that point through a 4096-byte buffer and stops at the line limit or the character limit.
 * Encoding 0 is copied byte by byte, 2 is read as big-endian UTF-16 and any other value as
 * little-endian UTF-16, with each character appended as UTF-8. Close resets every field, and
 * GetHead throws without an open stream.
 */
#include "describers/TalTextReader.h"

#include "describers/TalByteOrderMark.h"
#include "describers/TalUtf8.h"
#include "storage/TalException.h"
#include "storage/TalFileStream.h"

#include <algorithm>

namespace TALTEXTREADER
{

TalTextReader::~TalTextReader()
{
    Close();
}

void TalTextReader::SetMaxLines(std::uint32_t count)
{
    // Values outside 1 to 64 are ignored, keeping the current limit.
    if (count >= 1 && count <= 64)
        _m_MaxLines = count;
}

bool TalTextReader::Open(const char* fileName)
{
    // Checked before Close, so a null name leaves the previous file open.
    if (fileName == nullptr)
        throw TalException("[TalTextReader::Open] FileName is null");
    Close();
    _m_FileName = fileName;
    _m_Stream = TalFileStream::OpenForReading(fileName);
    // On failure the name stays set but the stream is empty, so GetHead throws.
    if (!_m_Stream)
        return false;
    return DetectEncoding();
}

bool TalTextReader::OpenStream(std::unique_ptr<TalStream> stream)
{
    Close();
    _m_Stream = std::move(stream);
    // A null stream gives false.
    return _m_Stream != nullptr && DetectEncoding();
}

bool TalTextReader::DetectEncoding()
{
    const TALBYTEORDERMARK::TextEncoding detected = TALBYTEORDERMARK::Detect(*_m_Stream);
    _m_Encoding = detected.encoding;
    _m_TextStart = detected.textStart;
    // Always true, so the open alone decides the result.
    return true;
}

const char* TalTextReader::GetHead()
{
    if (!_m_Stream)
        throw TalException("[TalTextReader::GetHead] No file available");
    // Each call starts again at the text's start, so repeated calls give the same head.
    _m_Head.clear();
    _m_Stream->SetPosition(_m_TextStart); // a byte-order mark is dropped

    unsigned char block[4096];
    std::int32_t got = 0;
    std::int32_t next = 0;
    const auto nextByte = [&]() -> int
    {
        if (next == got)
        {
            // A negative read count counts as the end.
            got = std::max<std::int32_t>(_m_Stream->Read(block, sizeof block), 0);
            next = 0;
            if (got == 0)
                return -1;
        }
        return block[next++];
    };
    if (_m_Encoding == 0)
        ReadEightBit(nextByte);
    else
        ReadUtf16(nextByte, _m_Encoding == 2);
    return _m_Head.c_str();
}

void TalTextReader::ReadEightBit(const std::function<int()>& nextByte)
{
    std::uint32_t lines = 0;
    char previous = 0;
    for (int byte = nextByte(); byte >= 0; byte = nextByte())
    {
        const char c = static_cast<char>(byte);
        // Only the first CR or LF of a run counts, so "a\r\n\r\nb" counts one line, not two or
        // four.
        if ((c == '\r' || c == '\n') && previous != '\r' && previous != '\n')
            ++lines;
        _m_Head += c;
        previous = c;
        // The line break that reaches the limit is kept in the head.
        if (lines >= _m_MaxLines)
            break;
        if (_m_Head.size() >= _m_MaxChars)
        {
            // A UTF-8 file cut inside a character ends before that character.
            std::string following;
            // Up to three more bytes are passed with the head to CompleteLength, whose result
            // becomes the head's length.
            for (int more = 0; following.size() < 3 && (more = nextByte()) >= 0;)
                following += static_cast<char>(more);
            _m_Head.resize(TALUTF8::CompleteLength(_m_Head, following));
            break;
        }
    }
}

void TalTextReader::ReadUtf16(const std::function<int()>& nextByte, bool bigEndian)
{
    // -1 at the end; an odd last byte is no character.
    const auto nextUnit = [&]() -> std::int32_t
    {
        const int first = nextByte();
        const int second = first < 0 ? -1 : nextByte();
        if (second < 0)
            return -1;
        // Example: bytes 0x00 0x41 give 0x0041 big-endian and 0x4100 little-endian.
        return bigEndian ? (first << 8) | second : (second << 8) | first;
    };
    // Each code unit counts as one character, as the low byte did, so the
    // head spans the same part of the file; a pair counts two.
    std::uint32_t stored = 0;
    std::uint32_t lines = 0;
    char32_t previous = 0;
    std::int32_t ahead = -1;
    for (;;)
    {
        // A unit read after an unpaired high surrogate is handled next, not lost.
        const std::int32_t unit = ahead >= 0 ? ahead : nextUnit();
        ahead = -1;
        if (unit < 0)
            break;
        char32_t character = static_cast<char32_t>(unit);
        std::uint32_t units = 1;
        if (TALUTF8::IsHighSurrogate(character))
        {
            const std::int32_t low = nextUnit();
            if (low >= 0 && TALUTF8::IsLowSurrogate(static_cast<char32_t>(low)))
            {
                character = TALUTF8::CombineSurrogates(character, static_cast<char32_t>(low));
                units = 2;
            }
            else
            {
                // A lone high surrogate becomes one replacement character.
                character = TALUTF8::Replacement;
                ahead = low;
            }
        }
        // Example: with a limit of 10 and 9 units stored, a pair would make 11, so the head ends
        // at 9.
        if (stored + units > _m_MaxChars)
            break; // a pair the limit falls inside is left out, never halved
        if ((character == '\r' || character == '\n') && previous != '\r' && previous != '\n')
            ++lines;
        TALUTF8::Append(_m_Head, character);
        stored += units;
        previous = character;
        if (stored >= _m_MaxChars || lines >= _m_MaxLines)
            break;
    }
}

void TalTextReader::Close()
{
    _m_FileName.clear();
    _m_Encoding = 0;
    _m_TextStart = 0;
    _m_Head.clear();
    // Releases the head's memory, not just its contents.
    _m_Head.shrink_to_fit();
    _m_Stream.reset();
}

} // namespace TALTEXTREADER
