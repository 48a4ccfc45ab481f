#include "describers/TalPdfString.h"

#include <cstring>

namespace TALPDFSTRING
{

namespace
{
constexpr std::size_t MaxToken = 31;
constexpr std::size_t MaxValue = 4096;

bool IsOctal(char c)
{
    return c >= '0' && c <= '7';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsDropped(unsigned value)
{
    return value == 0 || value == 0xFE || value == 0xFF;
}
} // namespace

bool TalPdfString::IsWhite(char c)
{
    return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool TalPdfString::IsDelimiter(char c)
{
    return c != '\0' && std::strchr("()<>[]{}/%", c) != nullptr;
}

std::string TalPdfString::Decode(const std::string& text, std::size_t at, std::size_t& resume)
{
    std::size_t p = at;
    while (p < text.size() && (!IsDelimiter(text[p]) || text[p] == '/'))
        ++p;
    if (p >= text.size())
    {
        resume = text.size();
        return {};
    }
    const bool hex = text[p] == '<';
    ++p;

    // The last three characters read, most recent first. A character that an
    // escape has used up enters as 1, so that "\\" followed by n, ( or digits
    // stays plain text, as PDF means it, and "\f" pairs with no hex digit.
    char window[3] = {0, 0, 0};
    auto enter = [&window](char c) {
        window[2] = window[1];
        window[1] = window[0];
        window[0] = c;
    };
    auto clear = [&window]() { window[0] = window[1] = window[2] = 0; };
    std::string out;
    for (; p < text.size(); ++p)
    {
        const char c = text[p];
        const bool escaped = window[0] == '\\';
        if (IsDelimiter(c) && !escaped && !(c == '/' && (window[0] == ':' || window[0] == '/')))
            break;
        if (out.size() >= MaxValue)
            continue; // the value is read to its end, but only its first 4096 bytes are kept
        if (hex && IsWhite(c))
            continue; // white space between hexadecimal digits means nothing
        if ((IsDelimiter(c) || c == '\\') && escaped)
        {
            out.back() = c;
            enter(c == '\\' ? 1 : c);
        }
        else if ((c == 'r' || c == 'n' || c == 'f') && escaped)
        {
            out.pop_back();
            enter(1);
        }
        else if (c == 't' && escaped)
        {
            out.back() = '\t';
            enter(1);
        }
        else if (IsOctal(c) && IsOctal(window[0]) && IsOctal(window[1]) && window[2] == '\\' &&
                 out.size() >= 3)
        {
            out.resize(out.size() - 3);
            const unsigned value =
                ((window[1] - '0') * 64u + (window[0] - '0') * 8u + (c - '0')) & 0xFFu;
            if (!IsDropped(value))
                out += static_cast<char>(value);
            clear();
        }
        else if (hex && HexValue(c) >= 0 && HexValue(window[0]) >= 0 && !out.empty())
        {
            out.pop_back();
            const unsigned value = static_cast<unsigned>(HexValue(window[0]) * 16 + HexValue(c));
            if (!IsDropped(value))
                out += static_cast<char>(value);
            clear();
        }
        else
        {
            if (c != '\r' && c != '\n')
                out += c;
            enter(c);
        }
    }
    resume = p;

    if (out.size() > 2 && out.size() % 2 == 0 && static_cast<unsigned char>(out[0]) == 0xFE &&
        static_cast<unsigned char>(out[1]) == 0xFF && out[2] == '\0')
    {
        std::string low;
        for (std::size_t i = 3; i < out.size(); i += 2)
            low += out[i];
        out = low;
    }
    // A zero byte would end the whole description as the caller sees it.
    std::string kept;
    for (char c : out)
        if (c != '\0')
            kept += c;
    return kept;
}

std::string TalPdfString::FormatDate(const std::string& value)
{
    std::size_t p = value.compare(0, 2, "D:") == 0 ? 2 : 0;
    std::string out = value.substr(p, 4);
    p += 4;
    static const char* const Separators = "-- ::";
    for (int part = 0; part < 5 && p < value.size(); ++part, p += 2)
    {
        out += Separators[part];
        out += value.substr(p, 2);
    }
    return out;
}

std::string TalPdfString::Field(const std::string& text, std::size_t at, int index)
{
    std::size_t p = at;
    for (int field = 1; p < text.size(); ++field)
    {
        while (p < text.size() && IsWhite(text[p]))
            ++p;
        const std::size_t start = p;
        while (p < text.size() && !IsWhite(text[p]))
            ++p;
        if (p == start)
            break;
        if (field == index)
            return text.substr(start, p - start < MaxToken ? p - start : MaxToken);
    }
    return {};
}

std::int32_t TalPdfString::Number(const std::string& token)
{
    std::size_t p = 0;
    const bool negative = !token.empty() && token[0] == '-';
    if (negative)
        p = 1;
    std::int64_t value = 0;
    for (; p < token.size() && token[p] >= '0' && token[p] <= '9'; ++p)
    {
        value = value * 10 + (token[p] - '0');
        if (value > 0x7FFFFFFF)
            return -1;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

} // namespace TALPDFSTRING
