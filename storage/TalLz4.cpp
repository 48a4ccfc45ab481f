/*
 * Decodes lz4 input handed over in pieces through Start, Decode and Finish. Start builds fresh
 * state and an lz4 frame decompression context. Decode is called again and again with input and
 * output cursors, which it advances. Finish frees the state. The first Decode looks at the first
 * four bytes and chooses either the library's frame decoder or the legacy block reader, and that
 * choice holds for the rest of the stream. Decode returns false on every path, so the end of the
 * input marks the end of the stream.
 */
#include "storage/TalLz4.h"

#include <algorithm>
#include <cstring>
#include <lz4.h>
#include <lz4frame.h>
#include <new>
#include <vector>

namespace
{
// lz4 -l: this magic, then blocks of a 4-byte compressed size and the
// compressed bytes, each block 8 MiB of output at most and independent.
constexpr std::uint32_t LegacyMagic = 0x184C2102;
constexpr std::size_t LegacyBlockOutput = 8u << 20;

// Reads four bytes as a little-endian value: bytes 02 21 4C 18 give 0x184C2102, the legacy magic.
std::uint32_t Le32(const unsigned char* p)
{
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}
} // namespace

// Holds everything one stream's decoding needs. Start creates it and Finish frees it, so each
// Start begins from a clean state.
struct TalLz4::State
{
    LZ4F_dctx* context = nullptr;
    // Set by the first Decode, the only call that picks the format.
    bool started = false;
    bool legacy = false;
    // Legacy format: the size bytes or block being gathered, and the output
    // of the last block not handed out yet.
    std::vector<unsigned char> gathered;
    // Zero while the four size bytes are being gathered; otherwise the compressed length of the
    // block being gathered.
    std::size_t blockSize = 0;
    std::vector<unsigned char> plain;
    // Bytes of plain already copied to the caller; the rest is still held.
    std::size_t plainUsed = 0;
};

TalLz4::TalLz4() : TalDecompressor("TalLz4") {}

TalLz4::~TalLz4()
{
    Finish();
}

void TalLz4::Start()
{
    // Finish runs first, so a repeated Start frees the previous context and state instead of
    // leaking them.
    Finish();
    _m_State = new (std::nothrow) State;
    if (_m_State == nullptr)
        Raise("Memory error - _m_State");
    // When creation fails, the state stays allocated until Finish, which the destructor also runs.
    if (LZ4F_isError(LZ4F_createDecompressionContext(&_m_State->context, LZ4F_VERSION)))
        Raise("Decompression init failure");
}

bool TalLz4::Decode(const unsigned char*& in, std::size_t& inLeft, unsigned char*& out,
                    std::size_t& outLeft)
{
    State& state = *_m_State;
    if (!state.started)
    {
        state.started = true;
        // Fewer than four bytes in the first call select the frame format.
        state.legacy = inLeft >= 4 && Le32(in) == LegacyMagic;
    }
    if (state.legacy)
    {
        DecodeLegacy(in, inLeft, out, outLeft);
        return false;
    }
    // LZ4F_decompress receives the available room through these and writes back what it consumed
    // and produced. Both are applied to the caller's cursors before any error is raised.
    std::size_t consumed = inLeft;
    std::size_t produced = outLeft;
    const std::size_t result =
        LZ4F_decompress(state.context, out, &produced, in, &consumed, nullptr);
    in += consumed;
    inLeft -= consumed;
    out += produced;
    outLeft -= produced;
    if (LZ4F_isError(result))
        Raise("Decompression failure");
    // A finished frame may be followed by another: the end is the input's.
    return false;
}

void TalLz4::DecodeLegacy(const unsigned char*& in, std::size_t& inLeft, unsigned char*& out,
                          std::size_t& outLeft)
{
    State& state = *_m_State;
    for (;;)
    {
        const std::size_t held = state.plain.size() - state.plainUsed;
        if (held > 0)
        {
            // Output left from the last block goes out first. When the caller's room runs out, the
            // rest waits for the next call.
            const std::size_t count = std::min(held, outLeft);
            std::memcpy(out, state.plain.data() + state.plainUsed, count);
            state.plainUsed += count;
            out += count;
            outLeft -= count;
            if (outLeft == 0)
                return;
        }
        // Size bytes first (blockSize 0), then the block they announce.
        const std::size_t wanted = state.blockSize == 0 ? 4 : state.blockSize;
        // Only the missing bytes are taken, so a size or block split across calls is completed
        // from later input.
        const std::size_t take = std::min(wanted - state.gathered.size(), inLeft);
        state.gathered.insert(state.gathered.end(), in, in + take);
        in += take;
        inLeft -= take;
        // Input ran out mid-gather; the next call resumes from the same state.
        if (state.gathered.size() < wanted)
            return;
        if (state.blockSize == 0)
        {
            const std::uint32_t size = Le32(state.gathered.data());
            state.gathered.clear();
            // The magic again starts the next stream of lz4 -l output.
            if (size == LegacyMagic)
                continue;
            // A size of 0, or one larger than any 8 MiB block can compress to, cannot be a legacy
            // block.
            if (size == 0 ||
                size > static_cast<std::uint32_t>(LZ4_compressBound(LegacyBlockOutput)))
                Raise("Decompression failure");
            state.blockSize = size;
            continue;
        }
        // Room for the largest block output, cut back to what was made, so held counts only real
        // bytes.
        state.plain.resize(LegacyBlockOutput);
        const int made = LZ4_decompress_safe(reinterpret_cast<const char*>(state.gathered.data()),
                                             reinterpret_cast<char*>(state.plain.data()),
                                             static_cast<int>(state.blockSize),
                                             static_cast<int>(LegacyBlockOutput));
        if (made < 0)
            Raise("Decompression failure");
        state.plain.resize(static_cast<std::size_t>(made));
        // The block's bytes are now handed out from the start of the loop, and the size of the
        // next block is gathered afterwards.
        state.plainUsed = 0;
        state.gathered.clear();
        state.blockSize = 0;
    }
}

void TalLz4::Finish() noexcept
{
    if (_m_State == nullptr)
        return;
    LZ4F_freeDecompressionContext(_m_State->context);
    delete _m_State;
    _m_State = nullptr;
}
