#include "describers/TalPdfInfo.h"

#include "describers/TalPdfString.h"
#include "storage/TalException.h"
#include "storage/TalFileStream.h"

#include <cstring>
#include <iterator>

namespace TALPDFINFO
{

using TALPDFSTRING::TalPdfString;

namespace
{
constexpr std::size_t MaxLine = 4095;
constexpr std::size_t MaxPreviousLine = 4094;
constexpr std::size_t MaxDictionary = 4095;
constexpr std::int64_t CacheBlock = 4096;
// How far past an object's offset its dictionary may begin ("12 0 obj" and
// white space come first); a damaged offset must not make every lookup walk
// the whole file.
constexpr std::int64_t MaxDictionarySearch = 65536;
constexpr std::int32_t MinFileSize = 255;

bool BeginsWith(const std::string& line, const char* prefix)
{
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

bool IsLineBreak(int c)
{
    return c == '\r' || c == '\n';
}

struct VersionName
{
    char minor;
    const char* text;
};

const VersionName AcrobatVersions[] = {
    {'0', "Pdf version: 1.0 (Acrobat 1.x)"}, {'1', "Pdf version: 1.1 (Acrobat 2.x)"},
    {'2', "Pdf version: 1.2 (Acrobat 3.x)"}, {'3', "Pdf version: 1.3 (Acrobat 4.x)"},
    {'4', "Pdf version: 1.4 (Acrobat 5.x)"}, {'5', "Pdf version: 1.5 (Acrobat 6.x)"},
    {'6', "Pdf version: 1.6 (Acrobat 7.x)"}, {'7', "Pdf version: 1.7 (Acrobat 8.x)"},
};

std::string VersionText(const std::string& header)
{
    const char major = header.size() > 5 ? header[5] : '\0';
    const char minor = header.size() > 7 ? header[7] : '\0';
    if (major == '1')
        for (const VersionName& version : AcrobatVersions)
            if (version.minor == minor)
                return version.text;
    std::string text = "Pdf version: ";
    if (major != '\0')
        text += major;
    text += '.';
    if (minor != '\0')
        text += minor;
    return text;
}

struct InfoKey
{
    const char* key;
    const char* label;
    bool isDate;
};

// In the order of the lines of the information text.
const InfoKey InfoKeys[] = {
    {"/Title", "Title: ", false},         {"/Author", "Author: ", false},
    {"/Subject", "Subject: ", false},     {"/Keywords", "Keywords: ", false},
    {"/CreationDate", "Created: ", true}, {"/ModDate", "Modified: ", true},
    {"/Creator", "Creator: ", false},     {"/Producer", "Producer: ", false},
};
} // namespace

TalPdfInfo::~TalPdfInfo()
{
    Close();
}

bool TalPdfInfo::Open(const char* fileName)
{
    if (fileName == nullptr)
        throw TalException("[TalPdfInfo::Open] FileName is null");
    Close();
    _m_FileName = fileName;
    _m_Stream = TalFileStream::OpenForReading(fileName);
    if (!_m_Stream)
        return false;
    return Locate();
}

bool TalPdfInfo::OpenStream(std::unique_ptr<TalStream> stream)
{
    Close();
    _m_Stream = std::move(stream);
    return _m_Stream != nullptr && Locate();
}

void TalPdfInfo::Close()
{
    _m_FileName.clear();
    _m_Info.clear();
    _m_Version.clear();
    _m_Stream.reset();
    _m_Objects.clear();
    _m_SectionsRead.clear();
    _m_Cache.clear();
    _m_CacheStart = -1;
    _m_Line.clear();
    _m_LineStart = 0;
    _m_Position = 0;
    _m_StartXref = _m_FileSize = _m_InfoOffset = _m_InfoNumber = -1;
    _m_RootNumber = _m_PageCount = _m_PagesNumber = -1;
}

int TalPdfInfo::ByteAt(std::int64_t position)
{
    if (position < 0 || position >= _m_FileSize)
        return -1;
    if (_m_CacheStart < 0 || position < _m_CacheStart ||
        position >= _m_CacheStart + static_cast<std::int64_t>(_m_Cache.size()))
    {
        _m_CacheStart = position - position % CacheBlock;
        _m_Cache.resize(CacheBlock);
        _m_Stream->SetPosition(_m_CacheStart);
        std::size_t got = 0;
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

std::size_t TalPdfInfo::ReadNextLine()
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

std::size_t TalPdfInfo::ReadPreviousLine()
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

void TalPdfInfo::ReadDictionary(std::string& text)
{
    text.clear();
    const std::int64_t limit = _m_Position + MaxDictionarySearch;
    int previous = -1;
    int c = ByteAt(_m_Position);
    while (c >= 0 && !(c == '<' && previous == '<'))
    {
        if (_m_Position >= limit)
            return;
        previous = c;
        c = ByteAt(++_m_Position);
    }
    if (c < 0)
        return;
    text = "<<";
    int depth = 1;
    previous = '<';
    while (depth > 0 && text.size() < MaxDictionary)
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
}

bool TalPdfInfo::Locate()
{
    const std::int64_t size = _m_Stream->GetSize();
    if (size < MinFileSize || size > 0x7FFFFFFF)
        return false;
    _m_FileSize = static_cast<std::int32_t>(size);

    _m_Position = 0;
    ReadNextLine();
    if (!BeginsWith(_m_Line, "%PDF-"))
        return false;
    _m_Version = VersionText(_m_Line);

    _m_Position = _m_FileSize - 1;
    ReadPreviousLine();
    if (!BeginsWith(_m_Line, "%%EOF"))
        return false;
    ReadPreviousLine();
    _m_StartXref = TalPdfString::Number(TalPdfString::Field(_m_Line, 0, 1));
    if (_m_StartXref <= 0)
        return false;
    ReadPreviousLine();
    if (!BeginsWith(_m_Line, "startxref"))
        return false;

    ReadXrefChain(_m_StartXref);
    if (_m_InfoNumber < 0)
        return false;
    _m_InfoOffset = FindObject(_m_InfoNumber);
    return _m_InfoOffset >= 0;
}

std::int32_t TalPdfInfo::FindObject(std::int32_t number) const
{
    const auto found = _m_Objects.find(number);
    return found != _m_Objects.end() ? found->second : -1;
}

void TalPdfInfo::ReadXrefChain(std::int32_t offset)
{
    // Each section is read at most once, so a /Prev chain that leads back to
    // a section already read ends there.
    while (offset > 0 && _m_SectionsRead.insert(offset).second)
    {
        std::int32_t previous = -1;
        if (!ReadXrefSection(offset, previous))
            return;

        if (_m_RootNumber >= 0 && _m_PagesNumber < 0)
        {
            const std::int32_t catalog = FindObject(_m_RootNumber);
            if (catalog >= 0)
                _m_PagesNumber = ReadNumberAfterKey(catalog, "/Pages");
        }
        if (_m_InfoNumber >= 0 && _m_PagesNumber >= 0 && FindObject(_m_InfoNumber) >= 0)
        {
            const std::int32_t pages = FindObject(_m_PagesNumber);
            if (pages >= 0)
            {
                if (_m_PageCount < 0)
                    _m_PageCount = ReadNumberAfterKey(pages, "/Count");
                return;
            }
        }
        offset = previous;
    }
}

bool TalPdfInfo::ReadXrefSection(std::int32_t offset, std::int32_t& previous)
{
    _m_Position = offset;
    ReadNextLine();
    if (!BeginsWith(_m_Line, "xref"))
        return false;
    for (;;)
    {
        if (ReadNextLine() == 0)
            return false; // the section runs to the end without a trailer; its entries stay
        if (BeginsWith(_m_Line, "trailer"))
            return ReadTrailer(previous);
        if (_m_Line.size() >= 18)
            continue;
        const std::int64_t first = TalPdfString::Number(TalPdfString::Field(_m_Line, 0, 1));
        const std::int32_t count = TalPdfString::Number(TalPdfString::Field(_m_Line, 0, 2));
        for (std::int32_t k = 0; k < count; ++k)
        {
            if (ReadNextLine() == 0)
                return false;
            // A subsection that claims more entries than it has meets the trailer.
            if (BeginsWith(_m_Line, "trailer"))
                return ReadTrailer(previous);
            if (first < 0 || first + k > 0x7FFFFFFF)
                continue;
            if (TalPdfString::Field(_m_Line, 0, 3).compare(0, 1, "n") == 0)
                _m_Objects.emplace(static_cast<std::int32_t>(first + k),
                                   TalPdfString::Number(TalPdfString::Field(_m_Line, 0, 1)));
        }
    }
}

bool TalPdfInfo::ReadTrailer(std::int32_t& previous)
{
    // The dictionary may follow "trailer" on the same line.
    _m_Position = _m_LineStart + 7;
    std::string text;
    ReadDictionary(text);
    std::int32_t info = -1;
    std::int32_t root = -1;
    for (std::size_t p = 0; p + 5 <= text.size(); ++p)
    {
        if (text[p] != '/')
            continue;
        std::int32_t* target = nullptr;
        if (text.compare(p, 5, "/Prev") == 0)
            target = &previous;
        else if (text.compare(p, 5, "/Info") == 0)
            target = &info;
        else if (text.compare(p, 5, "/Root") == 0)
            target = &root;
        if (target == nullptr || p + 6 > text.size())
            continue;
        std::size_t end = p + 6;
        while (end < text.size() && !TalPdfString::IsWhite(text[end]) && text[end] != '/' &&
               end - (p + 6) < 31)
            ++end;
        *target = TalPdfString::Number(text.substr(p + 6, end - (p + 6)));
    }
    // The newest trailer names the current information and catalog; an older
    // one only fills in what the newer ones left out.
    if (_m_InfoNumber < 0)
        _m_InfoNumber = info;
    if (_m_RootNumber < 0)
        _m_RootNumber = root;
    return true;
}

std::int32_t TalPdfInfo::ReadNumberAfterKey(std::int32_t offset, const char* key)
{
    _m_Position = offset;
    std::string text;
    ReadDictionary(text);
    const std::size_t at = text.find(key);
    if (at == std::string::npos)
        return -1;
    const std::size_t from = at + std::strlen(key) + 1;
    if (from > text.size())
        return -1;
    const std::string field = TalPdfString::Field(text, from, 1);
    if (field.empty())
        return -1;
    return TalPdfString::Number(field);
}

const char* TalPdfInfo::GetInfo()
{
    _m_Info.clear();
    if (_m_InfoOffset < 0 || !_m_Stream)
        return _m_Info.c_str();
    _m_Position = _m_InfoOffset;
    std::string text;
    ReadDictionary(text);

    std::string lines[std::size(InfoKeys)];
    for (std::size_t p = 0; p < text.size();)
    {
        bool decoded = false;
        for (std::size_t k = 0; k < std::size(InfoKeys) && !decoded; ++k)
        {
            if (text.compare(p, std::strlen(InfoKeys[k].key), InfoKeys[k].key) != 0)
                continue;
            std::size_t resume = p;
            const std::string value = TalPdfString::Decode(text, p, resume);
            p = resume;
            decoded = true;
            if (!value.empty())
                lines[k] = InfoKeys[k].label +
                           (InfoKeys[k].isDate ? TalPdfString::FormatDate(value) : value);
        }
        if (!decoded)
            ++p;
    }
    for (const std::string& line : lines)
        if (!line.empty())
            _m_Info += line + "\n";
    _m_Info += _m_Version + "\n";
    if (_m_PageCount > 0)
        _m_Info += "Number of pages: " + std::to_string(_m_PageCount);
    return _m_Info.c_str();
}

} // namespace TALPDFINFO
