#pragma once

#include "platform/TalFileAttributes.h"

#include <cstdint>
#include <string>

// The five-digit attribute code 1ASHR that catalogs store for folders and
// files, from the attribute bits our directory lister reports (the same bit
// values as on Windows: read-only 1, hidden 2, system 4, archive 32).

// 10000 + 1000 x archive + 100 x system + 10 x hidden + read-only; other bits are ignored.
std::int32_t AttributesToCode(std::uint32_t attributes);

// Four characters r, h, s, a, each "-" when clear: 11001 is "r--a". The code is
// not validated.
std::string AttributeCodeToText(std::int32_t code);

// A choice of the search window: 1 the flag must be set, 2 either, anything
// else the flag must be clear.
// The "like" pattern over codes: "1" then archive, system, hidden and
// read-only as "1", "_" or "0".
std::string AttributePattern(int readOnly, int hidden, int system, int archive);
