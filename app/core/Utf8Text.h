#pragma once

#include <string>
#include <string_view>

// Catalog text for outputs that declare UTF-8: the bytes as they are when they
// are valid UTF-8, otherwise read as Latin-1 (catalogs written on Windows) and
// encoded in UTF-8, the same choice the windows make when they show a name.
bool IsValidUtf8(std::string_view bytes);
std::string Utf8Text(std::string_view bytes);

// One character (a code up to 0xFF, as the one-character option edits hold
// it) in UTF-8; the empty text for code 0.
std::string Utf8Character(unsigned char code);
