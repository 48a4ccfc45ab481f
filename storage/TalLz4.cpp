#include "storage/TalLz4.h"

#include <lz4frame.h>
#include <new>

struct TalLz4::State
{
    LZ4F_dctx* context = nullptr;
};

TalLz4::TalLz4() : TalDecompressor("TalLz4") {}

TalLz4::~TalLz4()
{
    Finish();
}

void TalLz4::Start()
{
    Finish();
    _m_State = new (std::nothrow) State;
    if (_m_State == nullptr)
        Raise("Memory error - _m_State");
    if (LZ4F_isError(LZ4F_createDecompressionContext(&_m_State->context, LZ4F_VERSION)))
        Raise("Decompression init failure");
}

bool TalLz4::Decode(const unsigned char*& in, std::size_t& inLeft, unsigned char*& out,
                    std::size_t& outLeft)
{
    std::size_t consumed = inLeft;
    std::size_t produced = outLeft;
    const std::size_t result =
        LZ4F_decompress(_m_State->context, out, &produced, in, &consumed, nullptr);
    in += consumed;
    inLeft -= consumed;
    out += produced;
    outLeft -= produced;
    if (LZ4F_isError(result))
        Raise("Decompression failure");
    // A finished frame may be followed by another: the end is the input's.
    return false;
}

void TalLz4::Finish() noexcept
{
    if (_m_State == nullptr)
        return;
    LZ4F_freeDecompressionContext(_m_State->context);
    delete _m_State;
    _m_State = nullptr;
}
