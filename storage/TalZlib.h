#pragma once

#include <cstdint>

struct z_stream_s;
class TalStream;

// Moves a whole stream through zlib, chunk by chunk, into another stream.
// Compression writes the zlib format at level 9; decompression reads the zlib
// and the gzip formats alike and stops at the end of the compressed stream
// (of its last member, for gzip). An input that ends early is not an error: what was decoded stays.
// On any error the bytes already written stay in the output.
class TalZlib
{
  public:
    // Called after each input chunk; a non-zero result stops the operation
    // after that chunk (a compressed output then has no final block).
    using ChunkCallback = int (*)(TalZlib* sender, void* userData);

    static constexpr std::int32_t BufferSize = 256 * 1024;
    static constexpr int CompressionLevel = 9;

    // zlib is linked into the program: the library path callers pass is not used.
    explicit TalZlib(const char* libraryPath = nullptr);
    ~TalZlib();
    TalZlib(const TalZlib&) = delete;
    TalZlib& operator=(const TalZlib&) = delete;

    // From input's current position to its end, into output at its position.
    void CompressStream(TalStream* input, TalStream* output, ChunkCallback callback = nullptr,
                        void* userData = nullptr);
    void DecompressStream(TalStream* input, TalStream* output, ChunkCallback callback = nullptr,
                          void* userData = nullptr);

    // Bytes read and written by the running (or last) operation.
    std::uint64_t GetTotalRead() const { return _m_TotalRead; }
    std::uint64_t GetTotalWritten() const { return _m_TotalWritten; }

  private:
    // Ends the library state (by the mode's own end function) and frees the buffers.
    void Release();
    void Begin(bool compressing, const char* operation);

    z_stream_s* _m_ZlibStream = nullptr;
    unsigned char* _m_InputBuffer = nullptr;
    unsigned char* _m_OutputBuffer = nullptr;
    bool _m_Compressing = false;
    std::uint64_t _m_TotalRead = 0;
    std::uint64_t _m_TotalWritten = 0;
};
