/*
 * Packs and unpacks catalog blobs with TalZlib through two memory streams: the input stream is
 * filled and rewound, and the output stream's memory is copied into the returned string.
 * Descriptions are stored with a closing zero byte, which DescriptionText cuts off again.
 */
#include "browse/TalStoredBlob.h"

#include "storage/TalMemoryStream.h"
#include "storage/TalZlib.h"

#include <climits>
#include <cstring>

namespace
{
void Fill(TalMemoryStream& stream, const std::string& bytes)
{
    if (!bytes.empty())
        stream.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    // Rewound so that the zlib step reads from the first byte.
    stream.SetPosition(0);
}

std::string Contents(TalMemoryStream& stream)
{
    if (stream.GetSize() <= 0)
        return {};
    return std::string(static_cast<const char*>(stream.GetMemory()),
                       static_cast<std::size_t>(stream.GetSize()));
}
} // namespace

std::string TalStoredBlob::Decompress(const std::string& blob)
{
    // Write takes a 32-bit size, so a larger blob is returned empty, as is an empty one.
    if (blob.empty() || blob.size() > INT_MAX)
        return {};
    TalMemoryStream input;
    Fill(input, blob);
    TalMemoryStream output;
    TalZlib zlib;
    zlib.DecompressStream(&input, &output);
    return Contents(output);
}

std::string TalStoredBlob::DescriptionText(const std::string& blob)
{
    std::string text = Decompress(blob);
    // Cutting at the first zero byte undoes the terminator CompressDescription appends, so a saved
    // text reads back unchanged.
    const std::size_t end = text.find('\0');
    if (end != std::string::npos)
        text.resize(end);
    return text;
}

std::string TalStoredBlob::Compress(const std::string& bytes)
{
    TalMemoryStream input;
    Fill(input, bytes);
    TalMemoryStream output;
    TalZlib zlib;
    zlib.CompressStream(&input, &output);
    return Contents(output);
}

std::string TalStoredBlob::CompressDescription(const std::string& text)
{
    // Example: "abc" is stored as the four bytes a, b, c and a zero byte, then compressed.
    return Compress(text + std::string(1, '\0'));
}
