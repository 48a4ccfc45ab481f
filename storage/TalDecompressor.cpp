/*
 * Runs the shared read, decode and write loop for formats whose subclasses supply Start, Decode
 * and Finish. The base class owns the two BufferSize buffers, the byte totals, and the error
 * wording built from the class name. Each call starts the library, then passes each input chunk to
 * Decode until the chunk is used up or the data ends. On every way out, including a propagating
 * error, it calls Finish and frees the buffers.
 */
#include "storage/TalDecompressor.h"

#include "storage/TalException.h"
#include "storage/TalStream.h"

#include <cstdlib>

TalDecompressor::TalDecompressor(const char* className) : _m_ClassName(className) {}

TalDecompressor::~TalDecompressor()
{
    Release();
}

void TalDecompressor::Raise(const char* text) const
{
    // The name given at construction becomes the prefix: class "A" with text "Decompression
    // failure" gives "[A::DecompressStream] Decompression failure".
    throw TalException("[" + _m_ClassName + "::DecompressStream] " + text);
}

void TalDecompressor::Release() noexcept
{
    std::free(_m_InputBuffer);
    std::free(_m_OutputBuffer);
    _m_InputBuffer = nullptr;
    _m_OutputBuffer = nullptr;
}

void TalDecompressor::DecompressStream(TalStream* input, TalStream* output, ChunkCallback callback,
                                       void* userData)
{
    if (input == nullptr || output == nullptr)
        Raise("Stream is null!");
    _m_TotalRead = 0;
    _m_TotalWritten = 0;
    Release();
    _m_InputBuffer = static_cast<unsigned char*>(std::malloc(BufferSize));
    if (_m_InputBuffer == nullptr)
        Raise("Memory error - _m_InputBuffer");
    _m_OutputBuffer = static_cast<unsigned char*>(std::malloc(BufferSize));
    if (_m_OutputBuffer == nullptr)
    {
        // The input buffer is freed before throwing, because the handler below that also frees it
        // has not been entered yet.
        Release();
        Raise("Memory error - _m_OutputBuffer");
    }
    // Asks the callback whether to stop; with a null callback the answer is always no.
    const auto stopped = [&] { return callback != nullptr && callback(this, userData) != 0; };
    try
    {
        Start();
        bool ended = false;
        bool stop = false;
        while (!ended && !stop)
        {
            const std::int32_t n = input->Read(_m_InputBuffer, BufferSize);
            // A read of zero or fewer bytes ends the loop, so input that stops before the data's
            // end keeps what was decoded and raises no error.
            if (n <= 0)
                break;
            _m_TotalRead += static_cast<std::uint64_t>(n);
            const unsigned char* in = _m_InputBuffer;
            std::size_t inLeft = static_cast<std::size_t>(n);
            for (;;)
            {
                unsigned char* out = _m_OutputBuffer;
                std::size_t outLeft = BufferSize;
                const std::size_t inBefore = inLeft;
                const auto keep = [&]
                {
                    // The bytes Decode produced are the buffer size minus the space it left free;
                    // these are written out and added to the total.
                    const auto produced = static_cast<std::int32_t>(BufferSize - outLeft);
                    if (produced > 0)
                    {
                        output->Write(_m_OutputBuffer, produced);
                        _m_TotalWritten += static_cast<std::uint64_t>(produced);
                    }
                    return produced;
                };
                try
                {
                    ended = Decode(in, inLeft, out, outLeft);
                }
                catch (const TalException&)
                {
                    // What the call decoded before its error (junk after the
                    // stream, a wrong check value) stays in the output.
                    keep();
                    throw;
                }
                const std::int32_t produced = keep();
                if (ended)
                    break;
                if (outLeft == 0)
                {
                    // More may be pending from the same input.
                    if ((stop = stopped()))
                        break;
                    continue;
                }
                if (inLeft == 0)
                    break;
                // A call that consumed no input and produced nothing, while both buffers had room,
                // would repeat forever, so it is treated as corrupt data.
                if (produced == 0 && inLeft == inBefore)
                    Raise("Decompression failure"); // no progress is possible
            }
            // Once a chunk is used up the callback is asked once more, unless a stop was already
            // chosen while its output was being drained.
            if (!stop)
                stop = stopped();
        }
    }
    catch (...)
    {
        // Finish runs before the buffers are freed, and the original error is rethrown unchanged.
        Finish();
        Release();
        throw;
    }
    Finish();
    Release();
}
