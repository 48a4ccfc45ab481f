#include "storage/TalZlib.h"

#include "storage/TalException.h"
#include "storage/TalStream.h"

#include <cstdlib>
#include <new>
#include <string>
#include <zlib.h>

namespace
{

// 15 window bits plus 32: detect a zlib or a gzip header.
constexpr int AutoDetectWindowBits = 15 + 32;

[[noreturn]] void Raise(const char* operation, const char* text)
{
    throw TalException(std::string("[TalZlib::") + operation + "] " + text);
}

} // namespace

TalZlib::TalZlib(const char* /*libraryPath*/) {}

TalZlib::~TalZlib()
{
    Release();
}

void TalZlib::Release()
{
    if (_m_ZlibStream != nullptr)
    {
        if (_m_Compressing)
            deflateEnd(_m_ZlibStream);
        else
            inflateEnd(_m_ZlibStream);
        delete _m_ZlibStream;
        _m_ZlibStream = nullptr;
    }
    std::free(_m_InputBuffer);
    std::free(_m_OutputBuffer);
    _m_InputBuffer = nullptr;
    _m_OutputBuffer = nullptr;
}

void TalZlib::Begin(bool compressing, const char* operation)
{
    // An operation ended by an error left its state and buffers behind.
    Release();
    _m_TotalRead = 0;
    _m_TotalWritten = 0;
    _m_Compressing = compressing;
    // Zeroed: null allocator fields make zlib use its own.
    _m_ZlibStream = new (std::nothrow) z_stream{};
    if (_m_ZlibStream == nullptr)
        Raise(operation, "Memory error - _m_ZlibStream");
    _m_InputBuffer = static_cast<unsigned char*>(std::malloc(BufferSize));
    if (_m_InputBuffer == nullptr)
        Raise(operation, "Memory error - _m_InputBuffer");
    _m_OutputBuffer = static_cast<unsigned char*>(std::malloc(BufferSize));
    if (_m_OutputBuffer == nullptr)
        Raise(operation, "Memory error - _m_OutputBuffer");
}

void TalZlib::CompressStream(TalStream* input, TalStream* output, ChunkCallback callback,
                             void* userData)
{
    if (input == nullptr || output == nullptr)
        Raise("CompressStream", "Stream is null!");
    Begin(true, "CompressStream");
    if (deflateInit(_m_ZlibStream, CompressionLevel) != Z_OK)
        Raise("CompressStream", "Compression init failure");

    z_stream& z = *_m_ZlibStream;
    for (;;)
    {
        const std::int32_t n = input->Read(_m_InputBuffer, BufferSize);
        const auto got = static_cast<uInt>(n > 0 ? n : 0);
        _m_TotalRead += got;
        z.next_in = _m_InputBuffer;
        z.avail_in = got;
        // Nothing read also ends the stream, so an input that lies about its
        // end cannot keep the loop going.
        const int flush = (got == 0 || input->Eof()) ? Z_FINISH : Z_NO_FLUSH;
        do
        {
            z.next_out = _m_OutputBuffer;
            z.avail_out = BufferSize;
            const int result = deflate(&z, flush);
            // Z_BUF_ERROR only says no progress was possible: the output
            // buffer was filled exactly by the previous call.
            if (result < 0 && result != Z_BUF_ERROR)
                Raise("CompressStream", "Compression failure");
            const std::int32_t produced = BufferSize - static_cast<std::int32_t>(z.avail_out);
            if (produced > 0)
                output->Write(_m_OutputBuffer, produced);
            _m_TotalWritten += static_cast<std::uint64_t>(produced);
        } while (z.avail_out == 0);
        if (z.avail_in != 0)
            Raise("CompressStream", "Compression failure");

        const bool stop = callback != nullptr && callback(this, userData) != 0;
        if (flush == Z_FINISH || stop)
            break;
    }
    Release();
}

void TalZlib::DecompressStream(TalStream* input, TalStream* output, ChunkCallback callback,
                               void* userData)
{
    if (input == nullptr || output == nullptr)
        Raise("DecompressStream", "Stream is null!");
    Begin(false, "DecompressStream");
    if (inflateInit2(_m_ZlibStream, AutoDetectWindowBits) != Z_OK)
        Raise("DecompressStream", "Decompression init failure");

    z_stream& z = *_m_ZlibStream;
    int result = Z_OK;
    bool stop = false;
    // A gzip file may hold several members one after another (cat a.gz b.gz,
    // bgzip); gzip reads them all, and so does this. Whatever else follows a
    // stream (zeros of a tape block, other data) ends it, as before.
    bool gzip = false;
    bool first = true;
    bool ended = false;
    do
    {
        const std::int32_t n = input->Read(_m_InputBuffer, BufferSize);
        if (n <= 0)
            break; // an input that ends early keeps what was decoded
        _m_TotalRead += static_cast<std::uint64_t>(n);
        z.next_in = _m_InputBuffer;
        z.avail_in = static_cast<uInt>(n);
        if (first)
            gzip = n >= 2 && _m_InputBuffer[0] == 0x1F && _m_InputBuffer[1] == 0x8B;
        first = false;
        do
        {
            if (result == Z_STREAM_END)
            {
                if (!gzip || z.next_in[0] != 0x1F || (z.avail_in > 1 && z.next_in[1] != 0x8B))
                {
                    ended = true;
                    break;
                }
                if (inflateReset(&z) != Z_OK)
                    Raise("DecompressStream", "Decompression failure");
            }
            z.next_out = _m_OutputBuffer;
            z.avail_out = BufferSize;
            result = inflate(&z, Z_NO_FLUSH);
            // What was decoded before an error is kept in the output.
            const std::int32_t produced = BufferSize - static_cast<std::int32_t>(z.avail_out);
            if (produced > 0)
                output->Write(_m_OutputBuffer, produced);
            _m_TotalWritten += static_cast<std::uint64_t>(produced);
            // A preset dictionary is never available here. Z_BUF_ERROR only
            // says the previous call filled the output exactly.
            if (result == Z_NEED_DICT || (result < 0 && result != Z_BUF_ERROR))
                Raise("DecompressStream", "Decompression failure");
        } while ((z.avail_out == 0 && result != Z_STREAM_END) ||
                 (result == Z_STREAM_END && gzip && z.avail_in > 0));
        if (result == Z_STREAM_END && !gzip)
            ended = true;

        stop = callback != nullptr && callback(this, userData) != 0;
    } while (!ended && !stop);

    Release();
}
