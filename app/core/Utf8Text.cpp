/*
 * Decides whether bytes are UTF-8 by decoding each sequence. It rejects bad lead bytes, truncated
 * sequences, missing continuation bytes, overlong forms, surrogates and codes above U+10FFFF.
 * Utf8Text returns valid input unchanged and otherwise re-encodes every byte as a Latin-1 code
 * point through Utf8Character.
 */
#include "app/core/Utf8Text.h"

namespace
{
bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}
} // namespace

bool IsValidUtf8(std::string_view bytes)
{
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size)
    {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t code = 0;
        // Leads 0xC0 and 0xC1 are excluded because they can only begin overlong two-byte forms,
        // and leads above 0xF4 only codes beyond U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF)
            length = 2, code = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF)
            length = 3, code = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4)
            length = 4, code = c & 0x07;
        else
            return false;
        // A sequence cut off by the end of the input is invalid.
        if (i + length > size)
            return false;
        for (std::size_t k = 1; k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if (!IsContinuation(next))
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and codes beyond U+10FFFF are not UTF-8.
        if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) ||
            (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

std::string Utf8Text(std::string_view bytes)
{
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string text;
    // A byte becomes at most two bytes, so reserving twice the size avoids reallocation.
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes)
        text += Utf8Character(static_cast<unsigned char>(byte));
    return text;
}

std::string Utf8Character(unsigned char code)
{
    if (code == 0)
        return {};
    if (code < 0x80)
        return std::string(1, static_cast<char>(code));
    // Two-byte form: 0xE9 gives 0xC3 0xA9, that is 0xC0|3 and 0x80|0x29.
    return {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
}
