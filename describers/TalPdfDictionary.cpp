/*
 * Splits a dictionary's text into PDF tokens and walks its top level pair by pair to find one
 * key's value, which the typed readers then tokenize again. Value takes each name token as a key
 * and passes over the value after it with SkipValue, taking a nested array or dictionary whole and
 * "N G R" as one value. It returns the text span of the first value whose key matches exactly, and
 * each typed reader turns a mismatch into its absent result.
 */
#include "describers/TalPdfDictionary.h"

#include "describers/TalPdfString.h"

#include <cstring>

namespace TALPDFDICTIONARY
{

using TALPDFSTRING::TalPdfString;

namespace
{

enum class Kind
{
    End,
    Name,
    // Digits with at most one leading sign; a lone "+" or "-" also counts here, and ToInteger then
    // gives -1 for it.
    Integer,
    Other, // a real number, a keyword, a string
    ArrayOpen,
    ArrayClose,
    DictionaryOpen,
    DictionaryClose
};

struct Token
{
    Kind kind = Kind::End;
    std::size_t begin = 0;
    std::size_t end = 0;
};

bool IsRegular(char c)
{
    return !TalPdfString::IsWhite(c) && !TalPdfString::IsDelimiter(c);
}

// The tokens of a dictionary's text, one at a time; strings and comments are
// passed over whole.
class Tokens
{
  public:
    // Keeps a pointer, so the text must outlive the tokenizer; copying a Tokens copies its
    // position, which is how SkipValue looks ahead.
    explicit Tokens(const std::string& text) : _m_Text(&text) {}

    std::size_t Position() const { return _m_At; }

    // Passes over white space and "%" comments, looping so several in a row are skipped. It then
    // picks the kind by the first byte: "<<", ">>", "[" and "]" stand alone, "<" opens a hex
    // string up to its ">", and "(" opens a literal string. Anything else runs over the regular
    // bytes after it, so "/Size" is a Name, "12" or "-3" an Integer, and "1.5", "R" or "true"
    // Other.
    Token Next()
    {
        const std::string& t = *_m_Text;
        for (;;)
        {
            while (_m_At < t.size() && TalPdfString::IsWhite(t[_m_At]))
                ++_m_At;
            if (_m_At < t.size() && t[_m_At] == '%')
            {
                while (_m_At < t.size() && t[_m_At] != '\r' && t[_m_At] != '\n')
                    ++_m_At;
                continue;
            }
            break;
        }
        Token token;
        token.begin = _m_At;
        if (_m_At >= t.size())
            return token;
        const char c = t[_m_At];
        if (c == '<' && _m_At + 1 < t.size() && t[_m_At + 1] == '<')
            return Finish(token, Kind::DictionaryOpen, _m_At + 2);
        if (c == '>' && _m_At + 1 < t.size() && t[_m_At + 1] == '>')
            return Finish(token, Kind::DictionaryClose, _m_At + 2);
        if (c == '[')
            return Finish(token, Kind::ArrayOpen, _m_At + 1);
        if (c == ']')
            return Finish(token, Kind::ArrayClose, _m_At + 1);
        if (c == '<')
        {
            const std::size_t close = t.find('>', _m_At);
            return Finish(token, Kind::Other, close == std::string::npos ? t.size() : close + 1);
        }
        if (c == '(')
            return Finish(token, Kind::Other, LiteralEnd(_m_At));
        // The first byte is taken even when it is a delimiter such as ")" or "{", so a stray
        // delimiter joins the run after it and the tokenizer always moves forward.
        std::size_t end = _m_At + 1;
        while (end < t.size() && IsRegular(t[end]))
            ++end;
        if (c == '/')
            return Finish(token, Kind::Name, end);
        bool digits = true;
        for (std::size_t p = _m_At; p < end && digits; ++p)
            digits = (t[p] >= '0' && t[p] <= '9') || (p == _m_At && (t[p] == '+' || t[p] == '-'));
        return Finish(token, digits && IsRegular(c) ? Kind::Integer : Kind::Other, end);
    }

  private:
    Token Finish(Token token, Kind kind, std::size_t end)
    {
        token.kind = kind;
        token.end = end;
        _m_At = end;
        return token;
    }

    // Past the ")" that closes the string opened at from (balanced, escapes skipped).
    std::size_t LiteralEnd(std::size_t from) const
    {
        // The opening "(" at from brings depth to 1; a backslash skips the byte after it, so "\)"
        // does not close. For "(a(b)c)d" the result is the index of "d"; an unclosed string runs
        // to the end of the text.
        int depth = 0;
        for (std::size_t p = from; p < _m_Text->size(); ++p)
        {
            const char c = (*_m_Text)[p];
            if (c == '\\')
                ++p;
            else if (c == '(')
                ++depth;
            else if (c == ')' && --depth == 0)
                return p + 1;
        }
        return _m_Text->size();
    }

    const std::string* _m_Text;
    std::size_t _m_At = 0;
};

// Passes over one whole value whose first token is given; "N G R" is one value.
void SkipValue(Tokens& tokens, const Token& first, const std::string& text)
{
    // Counts opens and closes of arrays and dictionaries together until the depth returns to zero;
    // reaching the end of the text stops it early.
    if (first.kind == Kind::ArrayOpen || first.kind == Kind::DictionaryOpen)
    {
        int depth = 1;
        while (depth > 0)
        {
            const Token t = tokens.Next();
            if (t.kind == Kind::End)
                return;
            if (t.kind == Kind::ArrayOpen || t.kind == Kind::DictionaryOpen)
                ++depth;
            else if (t.kind == Kind::ArrayClose || t.kind == Kind::DictionaryClose)
                --depth;
        }
        return;
    }
    if (first.kind != Kind::Integer)
        return;
    // A reference takes two more tokens: a generation and "R".
    Tokens ahead = tokens;
    // Looks ahead on a copy, so "3 0 obj" or "12 /Name" leave the tokenizer just after the first
    // integer; only "Integer Integer R" is taken whole.
    const Token generation = ahead.Next();
    const Token keyword = ahead.Next();
    if (generation.kind == Kind::Integer && keyword.kind == Kind::Other &&
        keyword.end - keyword.begin == 1 && text[keyword.begin] == 'R')
        tokens = ahead;
}

// Gives -1 for an empty token, a lone sign, a leading "-", any non-digit, or a value whose next
// digit could pass INT64_MAX (the check stops above 922337203685477579 before multiplying); "+7"
// gives 7.
std::int64_t ToInteger(const std::string& token)
{
    std::size_t p = token.empty() || (token[0] != '+' && token[0] != '-') ? 0 : 1;
    if (p == token.size() || token[0] == '-')
        return -1;
    std::int64_t value = 0;
    for (; p < token.size(); ++p)
    {
        if (token[p] < '0' || token[p] > '9' || value > (INT64_MAX - 9) / 10)
            return -1;
        value = value * 10 + (token[p] - '0');
    }
    return value;
}

} // namespace

// Returns the first match, so a later duplicate key is never seen. For "<</Size 10/Root 3 0 R>>"
// and "/Root", "/Size 10" is passed over (10 is followed by "/Root", not "0 R"). Then "3 0 R" is
// taken whole and its span, without trailing white space, is returned.
std::string TalPdfDictionary::Value(const std::string& text, const char* key)
{
    Tokens tokens(text);
    if (tokens.Next().kind != Kind::DictionaryOpen)
        return {};
    const std::size_t keyLength = std::strlen(key);
    for (;;)
    {
        const Token name = tokens.Next();
        if (name.kind == Kind::End || name.kind == Kind::DictionaryClose)
            return {};
        if (name.kind != Kind::Name)
        {
            SkipValue(tokens, name, text); // damage: a value without a key
            continue;
        }
        const Token first = tokens.Next();
        if (first.kind == Kind::End || first.kind == Kind::DictionaryClose)
            return {};
        SkipValue(tokens, first, text);
        if (name.end - name.begin == keyLength && text.compare(name.begin, keyLength, key) == 0)
            return text.substr(first.begin, tokens.Position() - first.begin);
    }
}

// The value must be one integer token and nothing else, so "3 0 R" or "[5]" give -1.
std::int64_t TalPdfDictionary::Integer(const std::string& text, const char* key)
{
    const std::string value = Value(text, key);
    Tokens tokens(value);
    const Token token = tokens.Next();
    if (token.kind != Kind::Integer || tokens.Next().kind != Kind::End)
        return -1;
    return ToInteger(value.substr(token.begin, token.end - token.begin));
}

std::int64_t TalPdfDictionary::Reference(const std::string& text, const char* key)
{
    const std::string value = Value(text, key);
    Tokens tokens(value);
    const Token number = tokens.Next();
    const Token generation = tokens.Next();
    const Token keyword = tokens.Next();
    if (number.kind != Kind::Integer || generation.kind != Kind::Integer ||
        value.compare(keyword.begin, keyword.end - keyword.begin, "R") != 0)
        return -1;
    return ToInteger(value.substr(number.begin, number.end - number.begin));
}

// Any token but an integer gives an empty result; this includes the end of an unclosed array, and
// one number more than maxCount gives empty rather than a cut list. "[]" also gives an empty
// vector, the same as an absent key.
std::vector<std::int64_t> TalPdfDictionary::Integers(const std::string& text, const char* key,
                                                     std::size_t maxCount)
{
    const std::string value = Value(text, key);
    Tokens tokens(value);
    if (tokens.Next().kind != Kind::ArrayOpen)
        return {};
    std::vector<std::int64_t> numbers;
    for (Token t = tokens.Next(); t.kind != Kind::ArrayClose; t = tokens.Next())
    {
        if (t.kind != Kind::Integer || numbers.size() >= maxCount)
            return {};
        const std::int64_t number = ToInteger(value.substr(t.begin, t.end - t.begin));
        if (number < 0)
            return {};
        numbers.push_back(number);
    }
    return numbers;
}

// Names keep their leading "/"; in an array, collection stops silently at the first token that is
// not a name, so "[/A 1 /B]" gives only "/A".
std::vector<std::string> TalPdfDictionary::Names(const std::string& text, const char* key)
{
    const std::string value = Value(text, key);
    Tokens tokens(value);
    std::vector<std::string> names;
    Token t = tokens.Next();
    const bool array = t.kind == Kind::ArrayOpen;
    if (array)
        t = tokens.Next();
    for (; t.kind == Kind::Name; t = tokens.Next())
    {
        names.push_back(value.substr(t.begin, t.end - t.begin));
        if (!array)
            break;
    }
    return names;
}

std::string TalPdfDictionary::Dictionary(const std::string& text, const char* key)
{
    const std::string value = Value(text, key);
    Tokens tokens(value);
    Token t = tokens.Next();
    if (t.kind == Kind::ArrayOpen)
        t = tokens.Next();
    if (t.kind != Kind::DictionaryOpen)
        return {};
    SkipValue(tokens, t, value);
    return value.substr(t.begin, tokens.Position() - t.begin);
}

} // namespace TALPDFDICTIONARY
