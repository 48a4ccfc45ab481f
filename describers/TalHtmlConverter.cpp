/*
 * Turns the start of an HTML page into short plain text in three stages. Walk copies the
 * characters of the body, dropping scripts, styles, selects, comments and tags, and writes the
 * rule table's replacements for tags and entities. TidyPass folds blanks and empty lines and runs
 * up to eight times, then Cut stops the text at the line or character limit. Open or OpenStream
 * sets the stream and its encoding, and each Convert rereads the first block from position zero,
 * turning UTF-16 into UTF-8; ConvertText runs the same stages over text it is given.
 */
#include "describers/TalHtmlConverter.h"

#include "describers/TalByteOrderMark.h"
#include "describers/TalHtmlEntities.h"
#include "describers/TalHtmlRules.h"
#include "describers/TalUtf8.h"
#include "storage/TalException.h"
#include "storage/TalFileStream.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace TALHTMLCONVERTER
{

using TALHTMLRULES::CaseSwitch;
using TALHTMLRULES::Replacement;
using TALHTMLRULES::TalHtmlEntities;
using TALHTMLRULES::TalHtmlRules;

namespace
{
// A pass folds only patterns already in its input, so some need another pass: "\n \n \n" becomes
// "\n\n" after one pass and "\n" after the second.
constexpr int TidyPasses = 8;

// The position of the next c at or after from; the sentinels at the block's
// end guarantee one for ">" and ";".
std::size_t NextOf(const std::vector<char>& block, std::size_t from, char c)
{
    while (from < block.size() && block[from] != c)
        ++from;
    return from;
}

// ASCII letters only, so UTF-8 lead and continuation bytes never change.
char ToUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char ToLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Reads the first n characters; lookahead may go up to the block's full size, into the zero
// padding and sentinels. Nothing is written before the opening body tag, and the closing body tag
// ends the walk.
std::string Walk(const std::vector<char>& block, std::size_t n)
{
    const char* b = block.data();
    const std::size_t size = block.size();
    std::string out;
    bool body = false;
    bool output = false;
    bool upper = false;
    bool lower = false;
    // Preformatted text keeps its line breaks.
    bool preformatted = false;
    std::string decoded;
    std::size_t i = 0;
    while (i < n)
    {
        const char c = b[i];
        if (!body)
        {
            if (TalHtmlRules::MatchOpening(b, size, i, "body"))
            {
                // i lands on the tag's ">" and the ++i below steps past it.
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
            // The + 1 steps past ">"; output stays off until a closing script, style or select
            // tag.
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
        // Output is one flag shared with script, style and select, so a closing tag of these
        // inside a comment also turns it back on.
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
        // Carriage returns are always dropped, so CRLF lines come out like LF lines.
        if (!output || c == '\r')
        {
            ++i;
            continue;
        }
        if (c == '\n' || c == '\t')
        {
            // Inside pre a newline stays a newline; elsewhere it becomes a space, and a tab always
            // does.
            out += c == '\n' && preformatted ? '\n' : ' ';
            ++i;
            continue;
        }
        // A run of two or more spaces gives one: "a   b" becomes "a b". A single space falls
        // through and is copied below.
        if (c == ' ' && i + 1 < n && b[i + 1] == ' ')
        {
            out += ' ';
            while (i < n && b[i] == ' ')
                ++i;
            continue;
        }
        Replacement replacement{};
        std::size_t length = 0;
        // The pre state is set before MatchTag runs, so a table rule for pre still writes its
        // replacement and its tag is still consumed.
        if (c == '<' && TalHtmlRules::MatchOpening(b, size, i, "pre"))
            preformatted = true;
        else if (c == '<' && TalHtmlRules::MatchClosingTag(b, size, i, "pre"))
            preformatted = false;
        if (c == '<' && TalHtmlRules::MatchTag(b, size, i, n, replacement))
        {
            // The replacement text itself is not case-switched; a switch it carries affects only
            // the characters after it.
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
            // The sentinel after the text means NextOf always finds a ">" inside the block.
            i = NextOf(block, i, '>') + 1;
            continue;
        }
        // Table entities take precedence over TalHtmlEntities and are written as they stand,
        // without case switching.
        if (c == '&' && TalHtmlRules::MatchEntity(b, size, i, replacement, length))
        {
            out += replacement.text;
            i += length; // the entity ends with its ";"
            continue;
        }
        // The tags no rule is for say nothing of the text; a "<" without a
        // ">" after it is text.
        if (c == '<' && TalHtmlRules::MatchOtherTag(b, n, i))
        {
            const std::size_t close = NextOf(block, i, '>');
            // Only a ">" within the first n characters ends the tag: in "a < b" with no ">" after
            // it, NextOf reaches the sentinel past n, so "<" is copied as text.
            if (close < n)
            {
                i = close + 1;
                continue;
            }
        }
        // Decoded UTF-8 goes through ToUpper or ToLower, which change only its ASCII letters.
        if (c == '&' && TalHtmlEntities::Decode(b, n, i, decoded, length))
        {
            for (const char d : decoded)
                out += upper ? ToUpper(d) : lower ? ToLower(d) : d;
            i += length;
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
    // Compacts in place: k never passes i, so each write lands on a character already read.
    std::size_t k = 0;
    const std::size_t n = text.size();
    std::size_t i = 0;
    // Past the end at() gives '\0', which matches no pattern, so lookahead needs no bounds checks.
    auto at = [&](std::size_t p) { return p < n ? text[p] : '\0'; };
    while (i < n)
    {
        // The longer patterns are tried first; "\n\t\t\n" becomes "\n" before the two-character
        // rules could take it apart.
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
    // Drops the tail left over once the text has shrunk.
    text.resize(k);
}
} // namespace

TalHtmlConverter::~TalHtmlConverter()
{
    Close();
}

void TalHtmlConverter::SetMaxLines(std::uint32_t count)
{
    // A count of 0 or 65, for example, leaves the previous limit in place.
    if (count >= 1 && count <= 64)
        _m_MaxLines = count;
}

bool TalHtmlConverter::Open(const char* fileName)
{
    if (fileName == nullptr)
        throw TalException("[TalHtmlConverter::Open] FileName is null");
    // Closing first means a failed open leaves no stream and no earlier output behind.
    Close();
    _m_FileName = fileName;
    _m_Stream = TalFileStream::OpenForReading(fileName);
    if (!_m_Stream)
        return false;
    // Sets _m_Encoding and _m_TextStart, which ReadBlock uses on every Convert.
    DetectEncoding();
    return true;
}

bool TalHtmlConverter::OpenStream(std::unique_ptr<TalStream> stream)
{
    Close();
    _m_Stream = std::move(stream);
    if (!_m_Stream)
        return false;
    DetectEncoding();
    return true;
}

void TalHtmlConverter::DetectEncoding()
{
    const TALBYTEORDERMARK::TextEncoding detected = TALBYTEORDERMARK::Detect(*_m_Stream);
    _m_Encoding = detected.encoding;
    _m_TextStart = detected.textStart;
}

std::string TalHtmlConverter::ReadBlock()
{
    // As many characters as an 8-bit page has bytes: 16383, or 16382 after a
    // byte-order mark, two bytes each. Three more bytes tell whether the
    // last character of an 8-bit block was cut.
    const std::size_t wanted = _m_Encoding == 0
                                   ? BlockSize - 1 + 3
                                   : static_cast<std::size_t>(_m_TextStart) + 2 * (BlockSize - 2);
    // Read may return fewer bytes than asked, so it is repeated; a zero or negative return ends
    // the loop, and raw is shrunk to the bytes that came.
    std::string raw(wanted, '\0');
    std::size_t got = 0;
    // Position zero on each call is why every Convert starts again from the file's beginning.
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
    // The mark's bytes are skipped; min keeps a file shorter than its mark from being read past
    // its end. Encoding 2 is big-endian.
    if (_m_Encoding != 0)
        return TALUTF8::FromUtf16(
            std::string_view(raw).substr(std::min<std::size_t>(got, _m_TextStart)),
            _m_Encoding == 2);
    // An 8-bit file of at most 16383 bytes is taken whole.
    if (got <= BlockSize - 1)
        return raw;
    // The three bytes past the block go to CompleteLength with the block, and its result becomes
    // the block's length.
    const std::string following = raw.substr(BlockSize - 1);
    raw.resize(BlockSize - 1);
    raw.resize(TALUTF8::CompleteLength(raw, following));
    return raw;
}

const char* TalHtmlConverter::Convert()
{
    if (!_m_Stream)
        throw TalException("[TalHtmlConverter::Convert] No file available");
    // A nonzero encoding means the text came from UTF-16, so Cut counts code units.
    _m_Output = ConvertBlock(ReadBlock(), _m_MaxLines, _m_Encoding != 0);
    return _m_Output.c_str();
}

std::string TalHtmlConverter::ConvertText(const std::string& text, std::uint32_t maxLines)
{
    // Text longer than 16383 bytes is cut to that length and counted as bytes, as an 8-bit page
    // is.
    return ConvertBlock(text.substr(0, BlockSize - 1), maxLines, false);
}

std::string TalHtmlConverter::ConvertBlock(const std::string& text, std::uint32_t maxLines,
                                           bool fromUtf16)
{
    // Sentinels after the text end every skip to ">" or ";" inside the block;
    // they follow the longest text instead of replacing its last characters.
    const std::size_t n = text.size();
    // end is at least n + 1, so the sentinels never overwrite text: for n = 100, end is 16384 and
    // the block holds 16387 bytes, zeros between the text and ">".
    const std::size_t end = std::max<std::size_t>(n + 1, BlockSize);
    std::vector<char> block(end + 3, '\0');
    text.copy(block.data(), n);
    block[end] = '>';
    block[end + 1] = ';';

    // The walk stops at n; only lookahead reaches the padding and sentinels.
    std::string out = Walk(block, n);
    // Stops early once the text is empty.
    for (int pass = 0; pass < TidyPasses && !out.empty(); ++pass)
        TidyPass(out);
    Cut(out, maxLines, fromUtf16);
    return out;
}

void TalHtmlConverter::Cut(std::string& out, std::uint32_t maxLines, bool fromUtf16)
{
    // The character limit counts what the page's reader counted: bytes of an
    // 8-bit page, UTF-16 code units of a UTF-16 one, whose characters of four
    // UTF-8 bytes are pairs of units.
    std::uint32_t lines = 0;
    std::uint32_t characters = 0;
    // For UTF-16 a four-byte UTF-8 character weighs 2 and its continuation bytes are skipped; an
    // 8-bit page counts every byte as 1.
    for (std::size_t k = 0; k < out.size(); ++k)
    {
        const auto byte = static_cast<unsigned char>(out[k]);
        if (fromUtf16 && (byte & 0xC0) == 0x80)
            continue; // the rest of a character already taken
        const std::uint32_t weight = fromUtf16 && byte >= 0xF0 ? 2 : 1;
        // The cut comes at the maxLines-th newline, which is dropped: with maxLines 2, "a\nb\nc"
        // gives "a\nb".
        if (byte == '\n')
            ++lines;
        // The check comes before the weight is added, so the count never exceeds MaxChars; for
        // UTF-16, k always sits on a lead byte here, so the cut falls between characters.
        if (lines >= maxLines || characters + weight > MaxChars)
        {
            // Up to three bytes after the cut let CompleteLength see whether the last character
            // was split.
            const std::string following = out.substr(k, 3);
            out.resize(k);
            // A UTF-8 page cut inside a character ends before that character.
            if (!fromUtf16)
                out.resize(TALUTF8::CompleteLength(out, following));
            return;
        }
        characters += weight;
    }
}

void TalHtmlConverter::Close()
{
    _m_FileName.clear();
    _m_Encoding = 0;
    _m_TextStart = 0;
    _m_Output.clear();
    // Frees the output's memory rather than only emptying it.
    _m_Output.shrink_to_fit();
    // Resetting the stream releases the file it reads.
    _m_Stream.reset();
}

} // namespace TALHTMLCONVERTER
