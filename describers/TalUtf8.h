#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 for the describers: text met as UTF-16 or in a PDF's own encoding
// is stored as UTF-8, and a head cut at a byte limit must not end inside a
// character (the display would take the whole text for Latin-1).
namespace TALUTF8
{

constexpr char32_t Replacement = 0xFFFD;

// Appends the UTF-8 form of a code point; a surrogate or a value beyond
// U+10FFFF gives U+FFFD.
void Append(std::string& out, char32_t codePoint);

bool IsHighSurrogate(char32_t unit);
bool IsLowSurrogate(char32_t unit);
char32_t CombineSurrogates(char32_t high, char32_t low);

// The length text keeps when a limit cut it right before following: a last
// character that following would complete is left out when everything
// before it is valid UTF-8. Text in another encoding (Latin-1) keeps its
// whole length.
std::size_t CompleteLength(std::string_view text, std::string_view following);

// UTF-16 code units, two bytes each in the given order, as UTF-8. A lone
// surrogate gives U+FFFD, but a high surrogate as the last unit is left out
// (a limit cut its pair); an odd last byte is no unit.
std::string FromUtf16(std::string_view bytes, bool bigEndian);

} // namespace TALUTF8
