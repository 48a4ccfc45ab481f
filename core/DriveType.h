#pragma once

#include <cstdint>
#include <string>

// The drive-type code of the medium holding a path: 0 removable or RAM disk,
// 1 fixed, 2 network, 3 CD/DVD. A path without a drive part (blank or
// relative) is 1, as is everything the mount table cannot tell.
std::uint8_t DriveTypeOfPath(const std::string& path);
