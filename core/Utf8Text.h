#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Catalog text for outputs that declare UTF-8: the bytes as they are when they
// are valid UTF-8, otherwise read as Latin-1 (catalogs written on Windows) and
// encoded in UTF-8, the same choice the windows make when they show a name.
bool IsValidUtf8(std::string_view bytes);
// The length of the well-formed sequence at text[at] (no overlong forms,
// surrogates or values past U+10FFFF); 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);
std::string Utf8Text(std::string_view bytes);

// One character (a code up to 0xFF, as the one-character option edits hold
// it) in UTF-8; the empty text for code 0.
std::string Utf8Character(unsigned char code);
