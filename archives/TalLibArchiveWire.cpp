/*
 * Serializes listing headers to a byte string and back. Encode reserves FixedBytes plus the name
 * length per header and appends each header through Append and Put, low byte first. Decode reads
 * the headers back with Get and checks that each record fits before using it.
 */
#include "archives/TalLibArchiveWire.h"

#include <cstdint>

namespace TalLibArchiveWire
{

namespace
{
// Name length (4), folder flag (1), size (8), time (8).
constexpr std::size_t FixedBytes = 21;

// Writes the low `bytes` bytes, least significant first: 0x0102 in 4 bytes becomes 02 01 00 00.
void Put(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reverses Put by starting from the highest byte and shifting left: 02 01 00 00 gives 0x0102.
std::uint64_t Get(const std::string& in, std::size_t at, int bytes)
{
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(in[at + i]);
    return value;
}
} // namespace

void Append(std::string& out, const TalLibArchive::Header& header)
{
    Put(out, header.Name.size(), 4);
    out += header.Name;
    Put(out, header.IsFolder ? 1 : 0, 1);
    Put(out, header.Size, 8);
    // A negative time is stored in two's complement and restored by the cast in Decode.
    Put(out, static_cast<std::uint64_t>(header.ModifiedTime), 8);
}

std::string Encode(const std::vector<TalLibArchive::Header>& headers)
{
    std::size_t total = 0;
    for (const TalLibArchive::Header& header : headers)
        total += FixedBytes + header.Name.size();
    std::string out;
    out.reserve(total);
    for (const TalLibArchive::Header& header : headers)
        Append(out, header);
    return out;
}

std::optional<std::vector<HeaderView>> Decode(const std::string& bytes)
{
    std::vector<HeaderView> headers;
    std::size_t at = 0;
    while (at < bytes.size())
    {
        if (bytes.size() - at < FixedBytes)
            return std::nullopt;
        const std::uint64_t length = Get(bytes, at, 4);
        // The check above guarantees at least FixedBytes remain, so this cannot underflow. For
        // example, with 30 bytes left and a length of 10, 30 - 21 = 9 < 10 gives nullopt.
        if (bytes.size() - at - FixedBytes < length)
            return std::nullopt;
        at += 4;
        HeaderView& header = headers.emplace_back();
        // The view points into the caller's string and stays valid only while that string is
        // unchanged.
        header.Name = std::string_view(bytes).substr(at, length);
        at += length;
        header.IsFolder = bytes[at] != 0;
        header.Size = Get(bytes, at + 1, 8);
        header.ModifiedTime = static_cast<std::int64_t>(Get(bytes, at + 9, 8));
        // Skips the flag byte plus the 8-byte size and the 8-byte time.
        at += 17;
    }
    return headers;
}

} // namespace TalLibArchiveWire
