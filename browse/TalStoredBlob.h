#pragma once

#include <string>

// The compressed blobs of a catalog: descriptions (text then one zero byte)
// and thumbnail pictures, both zlib streams.
class TalStoredBlob
{
  public:
    // The decompressed bytes. A stream that ends early gives what was
    // decoded; data that is no zlib stream raises TalException.
    static std::string Decompress(const std::string& blob);
    // A description's text: the decompressed bytes up to the first zero byte.
    static std::string DescriptionText(const std::string& blob);
    // The blob a writer stores for a description: the text and one zero byte, compressed.
    static std::string CompressDescription(const std::string& text);
    static std::string Compress(const std::string& bytes);
};
