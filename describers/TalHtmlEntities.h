#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace TALHTMLRULES
{

// The character references of HTML as UTF-8: every named one of the HTML
// standard (case matters, the ";" is needed) and the numeric ones, decimal
// and hexadecimal, with the standard's replacements for the code points
// 128 to 159 (Windows-1252), for zero, surrogates and values past Unicode.
class TalHtmlEntities
{
  public:
    // A reference at block[at] (an "&"); nothing at or past size is read.
    // length: the reference's length with its ";".
    static bool Decode(const char* block, std::size_t size, std::size_t at, std::string& text,
                       std::size_t& length);
    // The text of a named reference without its "&" and ";", or nullptr.
    static const char* FindNamed(std::string_view name);

    struct Named
    {
        const char* Name;
        const char* Text;
    };

  private:
    static bool DecodeNumber(const char* block, std::size_t size, std::size_t at, std::string& text,
                             std::size_t& length);

    // In TalHtmlEntityTable.cpp, made by scripts/make_html_entity_table.py.
    static const Named Table[];
    static const std::size_t TableSize;
};

} // namespace TALHTMLRULES
