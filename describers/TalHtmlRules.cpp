/*
 * Recognises, at one byte position of a text block, the HTML tags and character entities the
 * converter rewrites, and gives the text and case switch that replace them. MatchTag walks
 * TagRules in table order and returns the first rule whose opening or closing form matches.
 * MatchEntity does the same over EntityRules and also reports how many bytes the entity spans.
 * Every comparison goes through MatchText, which bounds each read by size and lowers only the
 * block's letters, so the table patterns must be written in lower case.
 */
#include "describers/TalHtmlRules.h"

#include <cstring>

namespace TALHTMLRULES
{

namespace
{
// Chosen per rule to say what may follow the tag name in a closing tag; MatchClosingForm reads it
// after the "</" and the name have matched.
enum ClosingForm
{
    CloseWithBracket,        // "</x>"
    CloseWithBracketOrSpace, // "</x>" or "</x "
    CloseWithAnything,       // "</x" and any character
    CloseWithBracketOrEnd    // "</x>" or "</x" at the end of the text
};

// One row of TagRules. An empty string is still a rule: the tag matches and is replaced by no
// text. A nullptr makes MatchTag skip that direction, so "</br>" or "</img>" match no row here.
// The case fields are copied unchanged into the Replacement.
struct TagRule
{
    const char* name;
    const char* opening; // nullptr: no rule for the opening tag
    CaseSwitch openingCase;
    const char* closing; // nullptr: no rule for the closing tag
    CaseSwitch closingCase;
    ClosingForm closingForm;
};

// Short alias that keeps the rows of TagRules readable; rows that change case spell CaseSwitch
// out.
constexpr CaseSwitch No = CaseSwitch::None;

// Searched from the top, and the first hit wins. A name cannot take a longer one that starts with
// it, because the name must be followed by a tag-end character: "<big>" fails the "b" row since
// 'i' is not one, and "</pre>" fails the "p" row the same way. Case switches come in pairs: "<h1>"
// writes "\n" and turns upper case on, and "</h1>" writes "\n" and turns it off.
const TagRule TagRules[] = {
    {"a", "[LINK>", No, "<LINK]", No, CloseWithBracket},
    {"abbr", "[ABBR>", No, "<ABBR]", No, CloseWithBracket},
    {"acronym", "[ACRONYM>", No, "<ACRONYM]", No, CloseWithBracket},
    {"address", "[ADDRESS>", No, "<ADDRESS]", No, CloseWithBracket},
    {"applet", "[APPLET>", No, "<APPLET]", No, CloseWithBracket},
    {"area", "", No, "", No, CloseWithBracket},
    {"bdo", "", No, "", No, CloseWithBracket},
    {"col", "", No, "", No, CloseWithBracket},
    {"colgroup", "", No, "", No, CloseWithBracket},
    {"del", "", No, "", No, CloseWithBracket},
    {"fieldset", "", No, "", No, CloseWithBracket},
    {"font", "", No, "", No, CloseWithBracket},
    {"form", "", No, "", No, CloseWithBracket},
    {"i", "", No, "", No, CloseWithBracket},
    {"ins", "", No, "", No, CloseWithBracket},
    {"label", "", No, "", No, CloseWithBracket},
    {"legend", "", No, "", No, CloseWithBracket},
    {"map", "", No, "", No, CloseWithBracket},
    {"nobr", "", No, "", No, CloseWithBracket},
    {"noframes", "", No, "", No, CloseWithBracket},
    {"noscript", "", No, "", No, CloseWithBracket},
    {"optgroup", "", No, "", No, CloseWithBracket},
    {"option", "", No, "", No, CloseWithBracket},
    {"s", "", No, "", No, CloseWithBracket},
    {"span", "", No, "", No, CloseWithBracket},
    {"strike", "", No, "", No, CloseWithBracket},
    {"sub", "", No, "", No, CloseWithBracket},
    {"sup", "", No, "", No, CloseWithBracket},
    {"tbody", "", No, "", No, CloseWithBracket},
    {"tfoot", "", No, "", No, CloseWithBracket},
    {"thead", "", No, "", No, CloseWithBracket},
    {"tt", "", No, "", No, CloseWithBracket},
    {"u", "", No, "", No, CloseWithBracket},
    {"base", "", No, nullptr, No, CloseWithBracket},
    {"basefont", "", No, nullptr, No, CloseWithBracket},
    {"link", "", No, nullptr, No, CloseWithBracket},
    {"param", "", No, nullptr, No, CloseWithBracket},
    {"b", "", CaseSwitch::UpperOn, "", CaseSwitch::UpperOff, CloseWithBracket},
    {"big", "", CaseSwitch::UpperOn, "", CaseSwitch::UpperOff, CloseWithBracket},
    {"blockquote", "\"", No, "\"", No, CloseWithBracket},
    {"cite", "\"", No, "\"", No, CloseWithBracketOrSpace},
    {"q", "\"", No, "\"", No, CloseWithBracketOrEnd},
    {"br", "\n", No, nullptr, No, CloseWithBracket},
    {"button", "[", No, "]", No, CloseWithBracket},
    {"caption", "\t\t[", No, "]\n", No, CloseWithAnything},
    {"center", "\n\t\t", No, "\n", No, CloseWithBracketOrSpace},
    {"code", "`", No, "`", No, CloseWithBracket},
    {"dfn", "`", No, "`", No, CloseWithBracket},
    {"em", "`", No, "`", No, CloseWithBracket},
    {"kbd", "`", No, "`", No, CloseWithBracket},
    {"pre", "`", No, "`", No, CloseWithBracket},
    {"samp", "`", No, "`", No, CloseWithBracket},
    {"var", "`", No, "`", No, CloseWithBracket},
    {"dd", "\t\t", No, "\n", No, CloseWithBracket},
    {"dir", "\n", No, "\n", No, CloseWithBracket},
    {"div", "\n", No, "\n", No, CloseWithBracket},
    {"dl", "\n", No, "\n", No, CloseWithBracket},
    {"menu", "\n", No, "\n", No, CloseWithBracket},
    {"ol", "\n", No, "\n", No, CloseWithBracket},
    {"table", "\n", No, "\n", No, CloseWithBracket},
    {"ul", "\n", No, "\n", No, CloseWithBracket},
    {"dt", "\t", No, "\n", No, CloseWithBracket},
    {"frame", "\t[FRAME>", No, "<FRAME]\n", No, CloseWithBracket},
    {"frameset", "\n[FRAMESET>", No, "<FRAMESET]\n", No, CloseWithBracket},
    {"h1", "\n", CaseSwitch::UpperOn, "\n", CaseSwitch::UpperOff, CloseWithBracket},
    {"h2", "\n", CaseSwitch::UpperOn, "\n", CaseSwitch::UpperOff, CloseWithBracket},
    {"h3", "\n", CaseSwitch::UpperOn, "\n", CaseSwitch::UpperOff, CloseWithBracket},
    {"h4", "\n", CaseSwitch::UpperOn, "\n", CaseSwitch::UpperOff, CloseWithBracket},
    {"h5", "\n", CaseSwitch::UpperOn, "\n", CaseSwitch::UpperOff, CloseWithBracket},
    {"h6", "\n", CaseSwitch::UpperOn, "\n", CaseSwitch::UpperOff, CloseWithBracket},
    {"hr", "\n\t\t______________________________\n", No, nullptr, No, CloseWithBracket},
    {"iframe", "\n[IFRAME>", No, "<IFRAME]\n", No, CloseWithBracket},
    {"img", "[IMAGE]", No, nullptr, No, CloseWithBracket},
    {"input", "[INPUT]", No, nullptr, No, CloseWithBracket},
    {"li", "\t* ", No, "\n", No, CloseWithBracket},
    {"object", "[OBJECT>", No, "<OBJECT]", No, CloseWithBracket},
    {"p", "\n\t", No, "\n", No, CloseWithBracketOrEnd},
    {"small", "", CaseSwitch::LowerOn, "", CaseSwitch::LowerOff, CloseWithBracket},
    {"strong", "`", CaseSwitch::UpperOn, "`", CaseSwitch::UpperOff, CloseWithBracket},
    {"td", "\t", No, "", No, CloseWithBracket},
    {"textarea", "\n[TEXTAREA>", No, "<TEXTAREA]\n", No, CloseWithBracket},
    {"th", "\t", CaseSwitch::UpperOn, "", CaseSwitch::UpperOff, CloseWithBracket},
    {"tr", "", No, "\n", No, CloseWithBracket},
};

struct EntityRule
{
    const char* entity; // with its "&" and ";"
    const char* text;
};

// Matched as exact text after the block's letters are lowered, so "&AMP;" finds "&amp;", while
// hexadecimal forms such as "&#x26;" match no row. The ";" in every pattern keeps "&#149;" from
// matching the start of "&#1490;".
const EntityRule EntityRules[] = {
    {"&amp;", "&"},     {"&#38;", "&"},    {"&apos;", "'"},     {"&rsquo;", "'"},
    {"&lsquo;", "'"},   {"&#8216;", "'"},  {"&#8217;", "'"},    {"&bull;", "*"},
    {"&#149;", "*"},    {"&#8226;", "*"},  {"&copy;", "(c)"},   {"&#169;", "(c)"},
    {"&gt;", ">"},      {"&lt;", "<"},     {"&mdash;", "--"},   {"&#8212;", "--"},
    {"&#151;", "--"},   {"&ndash;", "-"},  {"&minus;", "-"},    {"&#8211;", "-"},
    {"&#8722;", "-"},   {"&nbsp;", " "},   {"&#160;", " "},     {"&quot;", "\""},
    {"&rdquo;", "\""},  {"&ldquo;", "\""}, {"&#8220;", "\""},   {"&#8221;", "\""},
    {"&#147;", "\""},   {"&#148;", "\""},  {"&trade;", "(tm)"}, {"&#8482;", "(tm)"},
    {"&#153;", "(tm)"},
};

// Changes ASCII letters only; every other byte, including the bytes of UTF-8 sequences, is
// returned unchanged.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The pattern (lower-case letters, digits, punctuation) at block[at], letters in either case.
bool MatchText(const char* block, std::size_t size, std::size_t at, const char* pattern)
{
    const std::size_t length = std::strlen(pattern);
    // Tested in this order so that size - at cannot wrap below zero. For example, size 10, at 9
    // and pattern "</" give 2 > 1, which returns false without reading block[10].
    if (at > size || length > size - at)
        return false;
    for (std::size_t k = 0; k < length; ++k)
        if (Lower(block[at + k]) != pattern[k])
            return false;
    return true;
}

// Characters that may end a tag name; '/' lets self-closing forms such as "<br/>" match.
bool IsTagEnd(char c)
{
    return c == '>' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/';
}

// Tests the "</" and the name of rule at block[at], then what follows according to its
// closingForm. textEnd matters only for CloseWithBracketOrEnd.
bool MatchClosingForm(const char* block, std::size_t size, std::size_t at, std::size_t textEnd,
                      const TagRule& rule)
{
    if (!MatchText(block, size, at, "</") || !MatchText(block, size, at + 2, rule.name))
        return false;
    const std::size_t after = at + 2 + std::strlen(rule.name);
    // Nothing after the name is checked, so "</caption" matches even at the end of the block or
    // before more letters.
    if (rule.closingForm == CloseWithAnything)
        return true;
    // Accepts a "</p" that ends the page text with no bracket; textEnd may lie before size, so
    // more bytes may follow in the block.
    if (rule.closingForm == CloseWithBracketOrEnd && after == textEnd)
        return true;
    // Blanks or attributes may come before the ">" the walk skips to.
    return after < size && IsTagEnd(block[after]);
}
} // namespace

// A byte must follow the name inside the block: "<b" as the last two bytes of the block fails,
// since block[size] is never read.
bool TalHtmlRules::MatchOpening(const char* block, std::size_t size, std::size_t at,
                                const char* name)
{
    if (!MatchText(block, size, at, "<") || !MatchText(block, size, at + 1, name))
        return false;
    const std::size_t after = at + 1 + std::strlen(name);
    return after < size && IsTagEnd(block[after]);
}

// Stricter than MatchClosingTag: the ">" must follow the name directly, so "</a >" does not match.
bool TalHtmlRules::MatchClosing(const char* block, std::size_t size, std::size_t at,
                                const char* name)
{
    return MatchText(block, size, at, "</") && MatchText(block, size, at + 2, name) &&
           MatchText(block, size, at + 2 + std::strlen(name), ">");
}

// Same test as MatchOpening, with "</" in place of "<"; the ">" itself need not lie inside the
// block.
bool TalHtmlRules::MatchClosingTag(const char* block, std::size_t size, std::size_t at,
                                   const char* name)
{
    if (!MatchText(block, size, at, "</") || !MatchText(block, size, at + 2, name))
        return false;
    const std::size_t after = at + 2 + std::strlen(name);
    return after < size && IsTagEnd(block[after]);
}

bool TalHtmlRules::MatchOtherTag(const char* block, std::size_t size, std::size_t at)
{
    // Bounds-checked, so a position at or past size counts as no letter.
    const auto isLetter = [&](std::size_t p)
    {
        return p < size &&
               ((block[p] >= 'a' && block[p] <= 'z') || (block[p] >= 'A' && block[p] <= 'Z'));
    };
    // Needs at least two bytes from at, so a '<' in the last byte is never markup.
    if (at + 1 >= size || block[at] != '<')
        return false;
    const char next = block[at + 1];
    // For example, "<3" and "< " are text, while "<!--", "<?xml" and "</x" are markup.
    return isLetter(at + 1) || next == '!' || next == '?' || (next == '/' && isLetter(at + 2));
}

// A "</" is tried only against closing rules and anything else only against opening rules, so one
// call yields text for one direction. replacement is set only when true is returned.
bool TalHtmlRules::MatchTag(const char* block, std::size_t size, std::size_t at,
                            std::size_t textEnd, Replacement& replacement)
{
    // The at + 1 < size test keeps a '<' in the last byte from reading past the block; such a '<'
    // is tried as an opening tag and fails in MatchOpening.
    const bool closing = at + 1 < size && block[at + 1] == '/';
    for (const TagRule& rule : TagRules)
    {
        if (closing && rule.closing != nullptr && MatchClosingForm(block, size, at, textEnd, rule))
        {
            replacement = {rule.closing, rule.closingCase};
            return true;
        }
        if (!closing && rule.opening != nullptr && MatchOpening(block, size, at, rule.name))
        {
            replacement = {rule.opening, rule.openingCase};
            return true;
        }
    }
    return false;
}

bool TalHtmlRules::MatchEntity(const char* block, std::size_t size, std::size_t at,
                               Replacement& replacement, std::size_t& length)
{
    // The first matching row wins; length comes from the row, so the caller knows how many bytes
    // the replacement stands for.
    for (const EntityRule& rule : EntityRules)
        if (MatchText(block, size, at, rule.entity))
        {
            replacement = {rule.text, CaseSwitch::None};
            length = std::strlen(rule.entity);
            return true;
        }
    return false;
}

} // namespace TALHTMLRULES
