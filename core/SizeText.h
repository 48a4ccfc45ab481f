#pragma once

#include <cstdint>
#include <string>

class QLocale;

// Sizes as the lists show them, by the setting "SizeFormat": 0 bytes, 1 bytes
// with thousands separators, 2 and 3 kilobytes, 4 and 5 megabytes (the odd
// ones with separators). Kilo- and megabytes keep up to two decimals, without
// trailing zeros. Separators are those of the locale (the user's by default).
// Format 0 and unknown formats give the empty text: callers use PlainSizeText.
std::string SizeToText(int sizeFormat, std::int64_t size);
std::string SizeToText(int sizeFormat, std::int64_t size, const QLocale& locale);

// Decimal digits with a leading "-" when negative, no separators.
std::string PlainSizeText(std::int64_t size);
