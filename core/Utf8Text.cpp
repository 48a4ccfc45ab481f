/*
 * Decides how catalog bytes reach UTF-8 output: Utf8SequenceLength checks one sequence from its
 * lead byte, IsValidUtf8 steps through the whole text with it and fails on the first bad sequence,
 * and Utf8Text either keeps valid bytes or turns each byte into a Latin-1 character through
 * Utf8Character.
 */
#include "core/Utf8Text.h"

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // The second byte's range excludes overlong forms, surrogates and values past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        // E0 9F BF would spell U+07FF, which two bytes already hold, so E0 needs A0 or more; ED A0
        // 80 would be the surrogate U+D800, so ED stops at 9F.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    else
        return 0;
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    return length;
}

bool IsValidUtf8(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size();)
    {
        const std::size_t length = Utf8SequenceLength(bytes, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::string Utf8Text(std::string_view bytes)
{
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string text;
    // Each byte becomes at most two.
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
    // 0xE9 gives 0xC3 0xA9: the top two bits go into the lead byte, the low six into the
    // continuation byte.
    return {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
}
