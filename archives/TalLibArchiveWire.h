#pragma once

#include "archives/TalLibArchive.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The headers of a TalLibArchive walk as bytes, for the listing that runs in
// a helper process: per entry the name's length and bytes, the folder flag,
// the size and the time, little-endian. Decoding checks every length against
// what remains and gives nothing for malformed bytes.
namespace TalLibArchiveWire
{
// A decoded header; the name points into the bytes it was decoded from.
struct HeaderView
{
    std::string_view Name;
    bool IsFolder = false;
    std::uint64_t Size = 0;
    std::int64_t ModifiedTime = 0;
};

void Append(std::string& out, const TalLibArchive::Header& header);
std::string Encode(const std::vector<TalLibArchive::Header>& headers);
std::optional<std::vector<HeaderView>> Decode(const std::string& bytes);
} // namespace TalLibArchiveWire
