#include "describers/TalTextReader.h"

#include "describers/TalByteOrderMark.h"
#include "storage/TalException.h"
#include "storage/TalFileStream.h"

namespace TALTEXTREADER
{

TalTextReader::~TalTextReader()
{
    Close();
}

void TalTextReader::SetMaxLines(std::uint32_t count)
{
    if (count >= 1 && count <= 64)
        _m_MaxLines = count;
}

bool TalTextReader::Open(const char* fileName)
{
    if (fileName == nullptr)
        throw TalException("[TalTextReader::Open] FileName is null");
    Close();
    _m_FileName = fileName;
    _m_Stream = TalFileStream::OpenForReading(fileName);
    if (!_m_Stream)
        return false;
    return DetectEncoding();
}

bool TalTextReader::OpenStream(std::unique_ptr<TalStream> stream)
{
    Close();
    _m_Stream = std::move(stream);
    return _m_Stream != nullptr && DetectEncoding();
}

bool TalTextReader::DetectEncoding()
{
    _m_Encoding = TALBYTEORDERMARK::Detect(*_m_Stream);
    return true;
}

const char* TalTextReader::GetHead()
{
    if (!_m_Stream)
        throw TalException("[TalTextReader::GetHead] No file available");
    _m_Head.clear();
    _m_Stream->SetPosition(_m_Encoding == 0 ? 0 : 2); // the byte-order mark is dropped

    unsigned char block[4096];
    std::uint32_t lines = 0;
    char previous = 0;
    bool done = false;
    int firstByte = -1; // the first byte of a UTF-16 unit whose second byte is still to come
    while (!done)
    {
        const std::int32_t got = _m_Stream->Read(block, sizeof block);
        if (got <= 0)
            break; // an odd byte left at the end of a UTF-16 file is no character
        for (std::int32_t i = 0; i < got && !done; ++i)
        {
            char c = static_cast<char>(block[i]);
            if (_m_Encoding != 0)
            {
                if (firstByte < 0)
                {
                    firstByte = block[i];
                    continue;
                }
                if (_m_Encoding == 1)
                    c = static_cast<char>(firstByte);
                firstByte = -1;
            }
            if ((c == '\r' || c == '\n') && previous != '\r' && previous != '\n')
                ++lines;
            _m_Head += c;
            previous = c;
            done = _m_Head.size() >= _m_MaxChars || lines >= _m_MaxLines;
        }
    }
    return _m_Head.c_str();
}

void TalTextReader::Close()
{
    _m_FileName.clear();
    _m_Encoding = 0;
    _m_Head.clear();
    _m_Head.shrink_to_fit();
    _m_Stream.reset();
}

} // namespace TALTEXTREADER
