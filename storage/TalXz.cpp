/*
 * Wraps liblzma's decoder in the Start, Decode and Finish hooks. Start makes a fresh State and
 * must come before Decode, which dereferences it. The first Decode call picks the decoder from the
 * first input bytes, and every call after it runs lzma_code on the caller's cursors. Finish ends
 * the stream and frees the state, and it runs at Start and in the destructor so a new decode never
 * reuses an old stream.
 */
#include "storage/TalXz.h"

#include <cstring>
#include <lzma.h>
#include <new>

// LZMA_STREAM_INIT gives liblzma the initial stream record it expects before a decoder is set up;
// started stays false until the first Decode has chosen a decoder.
struct TalXz::State
{
    lzma_stream stream = LZMA_STREAM_INIT;
    bool started = false;
};

TalXz::TalXz() : TalDecompressor("TalXz") {}

TalXz::~TalXz()
{
    Finish();
}

void TalXz::Start()
{
    // Releases any stream left by an earlier decode before the new State replaces the pointer.
    Finish();
    _m_State = new (std::nothrow) State;
    if (_m_State == nullptr)
        Raise("Memory error - _m_State");
}

void TalXz::StartDecoder(const unsigned char* in, std::size_t inLeft)
{
    // liblzma's automatic decoder (5.4) refuses any bytes after an lzip
    // member, which lzip itself and the lzip decoder ignore.
    lzma_stream& stream = _m_State->stream;
    // With fewer than four bytes in the first input, the automatic decoder is chosen.
    const bool lzip = inLeft >= 4 && std::memcmp(in, "LZIP", 4) == 0;
    // LZMA_CONCATENATED keeps decoding across streams written back to back, and MemoryLimit caps
    // what the decoder may allocate.
    const lzma_ret result = lzip ? lzma_lzip_decoder(&stream, MemoryLimit, LZMA_CONCATENATED)
                                 : lzma_auto_decoder(&stream, MemoryLimit, LZMA_CONCATENATED);
    if (result != LZMA_OK)
        Raise("Decompression init failure");
    _m_State->started = true;
}

bool TalXz::Decode(const unsigned char*& in, std::size_t& inLeft, unsigned char*& out,
                   std::size_t& outLeft)
{
    if (!_m_State->started)
        StartDecoder(in, inLeft);
    lzma_stream& stream = _m_State->stream;
    stream.next_in = in;
    stream.avail_in = inLeft;
    stream.next_out = out;
    stream.avail_out = outLeft;
    // The updated cursors are copied back even when the result is an error, so the caller sees
    // what was consumed and produced.
    const lzma_ret result = lzma_code(&stream, LZMA_RUN);
    in = stream.next_in;
    inLeft = stream.avail_in;
    out = stream.next_out;
    outLeft = stream.avail_out;
    if (result == LZMA_STREAM_END)
        return true;
    // A memory limit exceeded is a stream this reader refuses, like a corrupt one.
    if (result != LZMA_OK && result != LZMA_BUF_ERROR)
        Raise("Decompression failure");
    return false;
}

void TalXz::Finish() noexcept
{
    if (_m_State == nullptr)
        return;
    // lzma_end frees the decoder's memory before the record holding it is deleted; nulling the
    // pointer lets the destructor and a later Start call Finish again.
    lzma_end(&_m_State->stream);
    delete _m_State;
    _m_State = nullptr;
}
