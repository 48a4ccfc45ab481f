/*
 * Wraps libbz2 to decode one stream into another in chunks of BufferSize bytes. The library's
 * stream record and two malloc'd buffers are made anew on each call and freed by Release. When a
 * stream ends and input remains, Restart starts a fresh decoder on the leftover bytes, so
 * concatenated streams come out one after another. The optional callback is asked once per input
 * chunk whether to stop.
 */
#include "storage/TalBzip2.h"

#include "storage/TalException.h"
#include "storage/TalStream.h"

#include <bzlib.h>
#include <cstdlib>
#include <new>

struct TalBzip2::Bzip2Stream
{
    bz_stream state{};
};

TalBzip2::TalBzip2(const char* /*libraryPath*/) {}

TalBzip2::~TalBzip2()
{
    Release();
}

void TalBzip2::Release()
{
    // Release can be called repeatedly: the library end call that matches the direction runs only
    // while a stream record exists, and free accepts null buffers.
    if (_m_Bzip2Stream != nullptr)
    {
        if (_m_Compressing)
            BZ2_bzCompressEnd(&_m_Bzip2Stream->state);
        else
            BZ2_bzDecompressEnd(&_m_Bzip2Stream->state);
        delete _m_Bzip2Stream;
        _m_Bzip2Stream = nullptr;
    }
    std::free(_m_InputBuffer);
    std::free(_m_OutputBuffer);
    _m_InputBuffer = nullptr;
    _m_OutputBuffer = nullptr;
}

void TalBzip2::Restart()
{
    // The unread input pointer and count are saved first, because ending the stream and zeroing
    // the record would lose them.
    bz_stream& bz = _m_Bzip2Stream->state;
    char* const nextIn = bz.next_in;
    const unsigned int availIn = bz.avail_in;
    BZ2_bzDecompressEnd(&bz);
    // The record is zeroed so the init call sees null allocator fields and uses the library
    // defaults.
    bz = bz_stream{};
    if (BZ2_bzDecompressInit(&bz, _m_Verbosity, _m_Small) < 0)
        throw TalException("[TalBzip2::DecompressStream] Decompression init failure");
    bz.next_in = nextIn;
    bz.avail_in = availIn;
}

void TalBzip2::DecompressStream(TalStream* input, TalStream* output, ChunkCallback callback,
                                void* userData)
{
    if (input == nullptr || output == nullptr)
        throw TalException("[TalBzip2::DecompressStream] Stream is null!");
    // An operation ended by an error left its state and buffers behind.
    Release();
    _m_TotalRead = 0;
    _m_TotalWritten = 0;
    _m_Compressing = false;
    _m_Bzip2Stream = new (std::nothrow) Bzip2Stream;
    if (_m_Bzip2Stream == nullptr)
        throw TalException("[TalBzip2::DecompressStream] Memory error - _m_Bzip2Stream");
    _m_InputBuffer = static_cast<char*>(std::malloc(BufferSize));
    if (_m_InputBuffer == nullptr)
        throw TalException("[TalBzip2::DecompressStream] Memory error - _m_InputBuffer");
    _m_OutputBuffer = static_cast<char*>(std::malloc(BufferSize));
    if (_m_OutputBuffer == nullptr)
        throw TalException("[TalBzip2::DecompressStream] Memory error - _m_OutputBuffer");

    bz_stream& bz = _m_Bzip2Stream->state;
    if (BZ2_bzDecompressInit(&bz, _m_Verbosity, _m_Small) < 0)
        throw TalException("[TalBzip2::DecompressStream] Decompression init failure");

    bool stop = false;
    bool finished = false;
    // True once a stream has ended: what follows may be another stream or
    // trailing bytes, which are ignored as the bzip2 tool does.
    bool afterStreamEnd = false;
    while (!finished && !stop && !input->Eof())
    {
        const std::int32_t n = input->Read(_m_InputBuffer, BufferSize);
        if (n <= 0)
            break;
        _m_TotalRead += static_cast<std::uint64_t>(n);
        bz.next_in = _m_InputBuffer;
        bz.avail_in = static_cast<unsigned int>(n);
        // The library decodes a whole block before handing it out, so output
        // may still be pending when the input chunk is used up.
        do
        {
            // The inner loop runs again while input remains or the output buffer came back full,
            // because a full buffer can mean more decoded data is pending.
            bz.next_out = _m_OutputBuffer;
            bz.avail_out = BufferSize;
            const int result = BZ2_bzDecompress(&bz);
            // produced is how much of the output buffer this call filled; for example, 200000
            // bytes still free out of 262144 means 62144 bytes are written.
            const std::int32_t produced = BufferSize - static_cast<std::int32_t>(bz.avail_out);
            if (produced > 0)
            {
                output->Write(_m_OutputBuffer, produced);
                _m_TotalWritten += static_cast<std::uint64_t>(produced);
                // Output after a restart shows that a real following stream is being decoded, so
                // the trailing-bytes allowance is withdrawn again.
                afterStreamEnd = false;
            }
            // A bad signature right after a stream end is taken as trailing bytes, so decoding
            // stops without error and keeps everything already written.
            if (result == BZ_DATA_ERROR_MAGIC && afterStreamEnd)
            {
                finished = true;
                break;
            }
            if (result < 0)
                throw TalException("[TalBzip2::DecompressStream] Decompression failure");
            if (result == BZ_STREAM_END)
            {
                // The end of a stream is the end of the work only when the buffer is used up and
                // the file has no more; otherwise the leftover or next bytes start a fresh
                // decoder.
                if (bz.avail_in == 0 && input->Eof())
                {
                    finished = true;
                    break;
                }
                Restart();
                afterStreamEnd = true;
            }
        } while (bz.avail_in > 0 || bz.avail_out == 0);

        // The callback is asked only between input chunks, so a single chunk is always decoded
        // completely before a stop takes effect.
        stop = callback != nullptr && callback(this, userData) != 0;
    }

    // The decoder is ended here, not in Release, so that an end failure can be reported; the
    // pointer is cleared first so Release does not end it a second time.
    const int result = BZ2_bzDecompressEnd(&bz);
    delete _m_Bzip2Stream;
    _m_Bzip2Stream = nullptr;
    if (result < 0)
    {
        Release();
        throw TalException("[TalBzip2::DecompressStream] Decompression end failure");
    }
    Release();
}
