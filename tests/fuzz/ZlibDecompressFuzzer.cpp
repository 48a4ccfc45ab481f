#include "storage/TalException.h"
#include "storage/TalZlib.h"
#include "tests/fuzz/FuzzStreams.h"

#include <cstdlib>

// Any input either decodes or raises the wrapper's own error; a stop asked
// by the callback is honoured on the chunk it was asked on.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::int32_t piece = PieceSize(data, size);
    if (size > 0)
    {
        ++data;
        --size;
    }
    ChunkedInputStream input(data, size, piece);
    CountingSink output;
    TalZlib zlib;
    try
    {
        zlib.DecompressStream(&input, &output);
    }
    catch (const TalException&)
    {
    }
    if (zlib.GetTotalWritten() != static_cast<std::uint64_t>(output.GetSize()))
        std::abort();
    return 0;
}
