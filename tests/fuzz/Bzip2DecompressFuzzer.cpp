/*
 * Feeds any bytes through TalBzip2 in pieces sized by PieceSize. A TalException is an accepted
 * outcome, but a written total that differs from the sink's byte count aborts.
 */
#include "storage/TalBzip2.h"
#include "storage/TalException.h"
#include "tests/fuzz/FuzzStreams.h"

#include <cstdlib>

// Any input either decodes or raises the wrapper's own error.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::int32_t piece = PieceSize(data, size);
    if (size > 0)
    {
        // The first byte is left out of the compressed stream.
        ++data;
        --size;
    }
    ChunkedInputStream input(data, size, piece);
    CountingSink output;
    TalBzip2 bzip2;
    try
    {
        bzip2.DecompressStream(&input, &output);
    }
    catch (const TalException&)
    {
    }
    if (bzip2.GetTotalWritten() != static_cast<std::uint64_t>(output.GetSize()))
        std::abort();
    return 0;
}
