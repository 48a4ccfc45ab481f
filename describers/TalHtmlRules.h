#pragma once

#include <cstddef>

namespace TALHTMLRULES
{

enum class CaseSwitch
{
    None,
    UpperOn,
    UpperOff,
    LowerOn,
    LowerOff
};

// What a rule writes in place of the markup it matched.
struct Replacement
{
    const char* text;
    CaseSwitch caseSwitch;
};

// The fixed patterns of the HTML converter, compared at one position of a
// block of size bytes; nothing at or past size is read. A closing tag of the
// table may hold blanks or attributes before its ">". Letters of tag and
// entity names match in either case. textEnd is where the page's text ends
// (the closing p and q tags may end there).
class TalHtmlRules
{
  public:
    // "<" name, then ">", white space or "/".
    static bool MatchOpening(const char* block, std::size_t size, std::size_t at, const char* name);
    // "</" name ">".
    static bool MatchClosing(const char* block, std::size_t size, std::size_t at, const char* name);
    // "</" name, then ">", white space or "/".
    static bool MatchClosingTag(const char* block, std::size_t size, std::size_t at,
                                const char* name);
    // Markup no rule is for: "<" or "</" and a letter, "<!" or "<?".
    static bool MatchOtherTag(const char* block, std::size_t size, std::size_t at);
    // A tag rule of the table at a "<".
    static bool MatchTag(const char* block, std::size_t size, std::size_t at, std::size_t textEnd,
                         Replacement& replacement);
    // An entity rule of the table at a "&"; length is the entity's length with its ";".
    static bool MatchEntity(const char* block, std::size_t size, std::size_t at,
                            Replacement& replacement, std::size_t& length);
};

} // namespace TALHTMLRULES
