#include "describers/TalHtmlConverter.h"

#include "describers/TalByteOrderMark.h"
#include "describers/TalHtmlRules.h"
#include "storage/TalException.h"
#include "storage/TalFileStream.h"

#include <vector>

namespace TALHTMLCONVERTER
{

using TALHTMLRULES::CaseSwitch;
using TALHTMLRULES::Replacement;
using TALHTMLRULES::TalHtmlRules;

namespace
{
constexpr int TidyPasses = 8;

// The position of the next c at or after from; the sentinels at the block's
// end guarantee one for ">" and ";".
std::size_t NextOf(const std::vector<char>& block, std::size_t from, char c)
{
    while (from < block.size() && block[from] != c)
        ++from;
    return from;
}

char ToUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char ToLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Walk(const std::vector<char>& block, std::size_t n)
{
    const char* b = block.data();
    const std::size_t size = block.size();
    std::string out;
    bool body = false;
    bool output = false;
    bool upper = false;
    bool lower = false;
    std::size_t i = 0;
    while (i < n)
    {
        const char c = b[i];
        if (!body)
        {
            if (TalHtmlRules::MatchOpening(b, size, i, "body"))
            {
                i = NextOf(block, i, '>');
                body = output = true;
            }
            ++i;
            continue;
        }
        if (TalHtmlRules::MatchClosing(b, size, i, "body"))
            break;
        if (TalHtmlRules::MatchOpening(b, size, i, "script") ||
            TalHtmlRules::MatchOpening(b, size, i, "style") ||
            TalHtmlRules::MatchOpening(b, size, i, "select"))
        {
            i = NextOf(block, i, '>') + 1;
            output = false;
            continue;
        }
        if (TalHtmlRules::MatchClosing(b, size, i, "script") ||
            TalHtmlRules::MatchClosing(b, size, i, "style") ||
            TalHtmlRules::MatchClosing(b, size, i, "select"))
        {
            i = NextOf(block, i, '>') + 1;
            output = true;
            continue;
        }
        if (i + 4 <= size && b[i] == '<' && b[i + 1] == '!' && b[i + 2] == '-' && b[i + 3] == '-')
        {
            i += 4;
            output = false;
            continue;
        }
        if (i + 3 <= size && b[i] == '-' && b[i + 1] == '-' && b[i + 2] == '>')
        {
            i += 3;
            output = true;
            continue;
        }
        if (!output || c == '\r')
        {
            ++i;
            continue;
        }
        if (c == '\n' || c == '\t')
        {
            out += ' ';
            ++i;
            continue;
        }
        if (c == ' ' && i + 1 < n && b[i + 1] == ' ')
        {
            out += ' ';
            while (i < n && b[i] == ' ')
                ++i;
            continue;
        }
        Replacement replacement{};
        std::size_t length = 0;
        if (c == '<' && TalHtmlRules::MatchTag(b, size, i, n, replacement))
        {
            out += replacement.text;
            switch (replacement.caseSwitch)
            {
            case CaseSwitch::UpperOn:
                upper = true;
                break;
            case CaseSwitch::UpperOff:
                upper = false;
                break;
            case CaseSwitch::LowerOn:
                lower = true;
                break;
            case CaseSwitch::LowerOff:
                lower = false;
                break;
            case CaseSwitch::None:
                break;
            }
            i = NextOf(block, i, '>') + 1;
            continue;
        }
        if (c == '&' && TalHtmlRules::MatchEntity(b, size, i, replacement, length))
        {
            out += replacement.text;
            i += length; // the entity ends with its ";"
            continue;
        }
        // Letters only: bytes of other scripts, UTF-8 included, pass unchanged.
        out += upper ? ToUpper(c) : lower ? ToLower(c) : c;
        ++i;
    }
    return out;
}

// One left-to-right pass that folds blank runs and empty lines.
void TidyPass(std::string& text)
{
    std::size_t k = 0;
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto at = [&](std::size_t p) { return p < n ? text[p] : '\0'; };
    while (i < n)
    {
        if (at(i) == '\n' && at(i + 1) == '\t' && at(i + 2) == '\t' && at(i + 3) == '\n')
        {
            text[k++] = '\n';
            i += 4;
        }
        else if (at(i) == '\n' && at(i + 1) == ' ' && at(i + 2) == '\n')
        {
            text[k++] = '\n';
            i += 3;
        }
        else if ((at(i) == ' ' && at(i + 1) == '\n') || (at(i) == '\n' && at(i + 1) == ' '))
        {
            text[k++] = '\n';
            i += 2;
        }
        else if ((at(i) == ' ' || at(i) == '\n') && at(i + 1) == at(i))
        {
            const char c = at(i);
            text[k++] = c;
            while (i < n && text[i] == c)
                ++i;
        }
        else
            text[k++] = text[i++];
    }
    text.resize(k);
}
} // namespace

TalHtmlConverter::~TalHtmlConverter()
{
    Close();
}

void TalHtmlConverter::SetMaxLines(std::uint32_t count)
{
    if (count >= 1 && count <= 64)
        _m_MaxLines = count;
}

bool TalHtmlConverter::Open(const char* fileName)
{
    if (fileName == nullptr)
        throw TalException("[TalHtmlConverter::Open] FileName is null");
    Close();
    _m_FileName = fileName;
    _m_Stream = TalFileStream::OpenForReading(fileName);
    if (!_m_Stream)
        return false;
    _m_Encoding = TALBYTEORDERMARK::Detect(*_m_Stream);
    return true;
}

bool TalHtmlConverter::OpenStream(std::unique_ptr<TalStream> stream)
{
    Close();
    _m_Stream = std::move(stream);
    if (!_m_Stream)
        return false;
    _m_Encoding = TALBYTEORDERMARK::Detect(*_m_Stream);
    return true;
}

std::string TalHtmlConverter::ReadBlock()
{
    // UTF-16 needs two bytes per character plus the byte-order mark.
    const std::size_t wanted = _m_Encoding == 0 ? BlockSize - 1 : 2 * (BlockSize - 1);
    std::string raw(wanted, '\0');
    std::size_t got = 0;
    _m_Stream->SetPosition(0);
    while (got < wanted)
    {
        const std::int32_t part =
            _m_Stream->Read(raw.data() + got, static_cast<std::int32_t>(wanted - got));
        if (part <= 0)
            break;
        got += static_cast<std::size_t>(part);
    }
    raw.resize(got);
    if (_m_Encoding == 0)
        return raw;

    const std::size_t units = got / 2; // an odd last byte is no character
    const std::size_t low = _m_Encoding == 1 ? 0 : 1;
    std::string text;
    for (std::size_t u = 1; u < units; ++u) // unit 0 is the byte-order mark
        text += raw[2 * u + low];
    return text;
}

const char* TalHtmlConverter::Convert()
{
    if (!_m_Stream)
        throw TalException("[TalHtmlConverter::Convert] No file available");
    _m_Output = ConvertText(ReadBlock(), _m_MaxLines);
    return _m_Output.c_str();
}

std::string TalHtmlConverter::ConvertText(const std::string& text, std::uint32_t maxLines)
{
    // Sentinels after the text end every skip to ">" or ";" inside the block;
    // they follow the longest text instead of replacing its last characters.
    std::vector<char> block(BlockSize + 3, '\0');
    const std::size_t n = text.size() < BlockSize - 1 ? text.size() : BlockSize - 1;
    text.copy(block.data(), n);
    block[BlockSize] = '>';
    block[BlockSize + 1] = ';';

    std::string out = Walk(block, n);
    for (int pass = 0; pass < TidyPasses && !out.empty(); ++pass)
        TidyPass(out);

    std::uint32_t lines = 0;
    for (std::size_t k = 0; k < out.size(); ++k)
    {
        if (out[k] == '\n')
            ++lines;
        if (lines >= maxLines || k >= MaxChars)
        {
            out.resize(k);
            break;
        }
    }
    return out;
}

void TalHtmlConverter::Close()
{
    _m_FileName.clear();
    _m_Encoding = 0;
    _m_Output.clear();
    _m_Output.shrink_to_fit();
    _m_Stream.reset();
}

} // namespace TALHTMLCONVERTER
