#pragma once

#include <cstddef>
#include <string>

// Shortens a path for a one-line display so that it fits maxChars characters
// counting a terminating zero (so at most maxChars - 1 are returned). A path
// that fits is returned as it is; otherwise the middle gives way to "..."
// before the last component, and a last component that is itself too long is
// cut at its end with "...". Characters are UTF-8 code points; a byte that is
// not valid UTF-8 counts as one character and no sequence is split.
std::string TalCompactPath(const std::string& path, std::size_t maxChars);
