#include "storage/TalException.h"
#include "storage/TalLz4.h"
#include "storage/TalXz.h"
#include "storage/TalZstd.h"
#include "tests/fuzz/FuzzStreams.h"

#include <cstdlib>
#include <memory>

namespace
{
// Stops an input that expands past 64 MiB, as the TAR parser stops at its end.
int StopWhenLarge(TalDecompressor* sender, void*)
{
    return sender->GetTotalWritten() > (64u << 20) ? 1 : 0;
}
} // namespace

// The first byte chooses how the input is handed out, the second the format
// (xz/lzma/lzip, zstd, lz4); any input decodes or raises the decoder's own
// error, and every byte decoded reaches the output.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::int32_t piece = PieceSize(data, size);
    std::unique_ptr<TalDecompressor> decoder;
    switch (data[1] % 3)
    {
    case 0:
        decoder = std::make_unique<TalXz>();
        break;
    case 1:
        decoder = std::make_unique<TalZstd>();
        break;
    default:
        decoder = std::make_unique<TalLz4>();
        break;
    }
    ChunkedInputStream input(data + 2, size - 2, piece);
    CountingSink output;
    try
    {
        decoder->DecompressStream(&input, &output, &StopWhenLarge, nullptr);
    }
    catch (const TalException&)
    {
    }
    if (decoder->GetTotalWritten() != static_cast<std::uint64_t>(output.GetSize()))
        std::abort();
    return 0;
}
