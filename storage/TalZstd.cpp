/*
 * Wraps a zstd decompression context in the Start, Decode and Finish hooks. Start creates the
 * context with its window capped, and Decode passes the caller's cursors to ZSTD_decompressStream
 * and advances them by what was used. Decode never reports an end itself, and Finish frees the
 * context.
 */
#include "storage/TalZstd.h"

#include <new>
#include <zstd.h>

struct TalZstd::State
{
    ZSTD_DCtx* context = nullptr;
};

TalZstd::TalZstd() : TalDecompressor("TalZstd") {}

TalZstd::~TalZstd()
{
    Finish();
}

void TalZstd::Start()
{
    Finish();
    _m_State = new (std::nothrow) State;
    if (_m_State == nullptr)
        Raise("Memory error - _m_State");
    _m_State->context = ZSTD_createDCtx();
    // WindowLogMax 27 allows windows up to 2^27 = 134217728 bytes; a frame asking for more makes
    // ZSTD_decompressStream fail, which Decode raises as a decompression failure.
    if (_m_State->context == nullptr ||
        ZSTD_isError(ZSTD_DCtx_setParameter(_m_State->context, ZSTD_d_windowLogMax, WindowLogMax)))
        Raise("Decompression init failure");
}

bool TalZstd::Decode(const unsigned char*& in, std::size_t& inLeft, unsigned char*& out,
                     std::size_t& outLeft)
{
    // pos starts at 0 and comes back as the count of bytes used: with inLeft 1000 and pos 600, in
    // moves 600 ahead and inLeft becomes 400.
    ZSTD_inBuffer input{in, inLeft, 0};
    ZSTD_outBuffer output{out, outLeft, 0};
    const std::size_t result = ZSTD_decompressStream(_m_State->context, &output, &input);
    in += input.pos;
    inLeft -= input.pos;
    out += output.pos;
    outLeft -= output.pos;
    if (ZSTD_isError(result))
        Raise("Decompression failure");
    // A finished frame may be followed by another: the end is the input's.
    return false;
}

void TalZstd::Finish() noexcept
{
    if (_m_State == nullptr)
        return;
    ZSTD_freeDCtx(_m_State->context);
    delete _m_State;
    _m_State = nullptr;
}
