#pragma once

#include "archives/TalLibArchive.h"

#include <optional>
#include <string>
#include <vector>

// The headers of a TalLibArchive walk as bytes, for the listing that runs in
// a helper process: per entry the name's length and bytes, the folder flag,
// the size and the time, little-endian. Decoding checks every length against
// what remains and gives nothing for malformed bytes.
namespace TalLibArchiveWire
{
std::string Encode(const std::vector<TalLibArchive::Header>& headers);
std::optional<std::vector<TalLibArchive::Header>> Decode(const std::string& bytes);
} // namespace TalLibArchiveWire
