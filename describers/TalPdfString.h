#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace TALPDFSTRING
{

// The small text helpers of the PDF information reader.
class TalPdfString
{
  public:
    // PDF white space: NUL, TAB, LF, FF, CR, space.
    static bool IsWhite(char c);
    // ( ) < > [ ] { } / %
    static bool IsDelimiter(char c);

    // The value that follows position at in a dictionary's text: the next
    // literal string (escapes, octal codes and balanced parentheses as PDF
    // defines them) or hexadecimal string, as UTF-8 (TextToUtf8). Line breaks,
    // form feeds and zero bytes are dropped. resume is where the value ended
    // (its closing delimiter, or the end of the text).
    // decrypt, when given, turns the string's bytes into their plain text first.
    static std::string Decode(const std::string& text, std::size_t at, std::size_t& resume,
                              const std::function<std::string(const std::string&)>& decrypt = {});
    // The bytes of the next string as Decode finds it, before any conversion.
    static std::string Bytes(const std::string& text, std::size_t at, std::size_t& resume);

    // The bytes of a text string as UTF-8: UTF-16 after its mark (0xFE 0xFF,
    // or 0xFF 0xFE for little-endian writers), UTF-8 after its mark, else
    // PDFDocEncoding.
    static std::string TextToUtf8(const std::string& bytes);

    // "D:20090315123456+01'00'" gives "2009-03-15 12:34:56"; a shorter value
    // gives as many parts as it holds ("D:200903" gives "2009-03").
    static std::string FormatDate(const std::string& value);

    // The index-th (from 1) run of non-white characters of text from at, cut to
    // 31 characters; empty when there is none.
    static std::string Field(const std::string& text, std::size_t at, int index);
    // An optional "-" and the leading digits; no digits give 0. Values beyond
    // the 64-bit range give -1, which every caller treats as unknown.
    static std::int64_t Number(const std::string& token);
};

} // namespace TALPDFSTRING
