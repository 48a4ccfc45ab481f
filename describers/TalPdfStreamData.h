#pragma once

#include "storage/TalStream.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace TALPDFSTREAMDATA
{

// The data of one PDF stream object (a cross-reference stream, an object
// stream), decoded only as far as it is wanted: unfiltered or FlateDecode
// (through TalZlib), with the PNG and TIFF predictors.
class TalPdfStreamData
{
  public:
    // Decodes the first `wanted` bytes (fewer when the stream ends sooner)
    // of the stream whose dictionary text is given and whose data begins at
    // dataStart in file (of fileSize bytes). A direct /Length bounds the data
    // when it fits the file; otherwise the compressed data's own end does.
    // False, with no data, when the filter or predictor is one we do not
    // read or the data is damaged. Read errors of the file propagate.
    static bool Decode(TalStream& file, std::int64_t fileSize, const std::string& dictionary,
                       std::int64_t dataStart, std::size_t wanted, std::string& data);
};

} // namespace TALPDFSTREAMDATA
