#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TalStream;

// Decompresses a stream into another stream, chunk by chunk, for the formats
// whose library decodes step by step from one buffer into another (xz, zstd,
// lz4). An input that ends early is not an error: what was decoded stays in
// the output, as do the bytes written before any error.
class TalDecompressor
{
  public:
    // Called after each input chunk and after every full output buffer, so
    // that a chunk expanding a thousandfold can be stopped part of the way; a
    // non-zero result stops.
    using ChunkCallback = int (*)(TalDecompressor* sender, void* userData);

    static constexpr std::int32_t BufferSize = 256 * 1024;

    virtual ~TalDecompressor();
    TalDecompressor(const TalDecompressor&) = delete;
    TalDecompressor& operator=(const TalDecompressor&) = delete;

    // Reads input from its current position until its end or the end of the
    // compressed data. Corrupt data raises "[<class>::DecompressStream]
    // Decompression failure".
    void DecompressStream(TalStream* input, TalStream* output, ChunkCallback callback = nullptr,
                          void* userData = nullptr);

    // Bytes read and written by the running (or last) operation.
    std::uint64_t GetTotalRead() const { return _m_TotalRead; }
    std::uint64_t GetTotalWritten() const { return _m_TotalWritten; }

  protected:
    explicit TalDecompressor(const char* className);

    // Prepares the library for a new operation.
    virtual void Start() = 0;
    // Decodes from in into out, advancing both; true once the compressed
    // data has ended. Raises on corrupt data, with out already past what the
    // call decoded before it.
    virtual bool Decode(const unsigned char*& in, std::size_t& inLeft, unsigned char*& out,
                        std::size_t& outLeft) = 0;
    // Frees what Start made; also after an error.
    virtual void Finish() noexcept = 0;

    [[noreturn]] void Raise(const char* text) const;

  private:
    void Release() noexcept;

    std::string _m_ClassName;
    unsigned char* _m_InputBuffer = nullptr;
    unsigned char* _m_OutputBuffer = nullptr;
    std::uint64_t _m_TotalRead = 0;
    std::uint64_t _m_TotalWritten = 0;
};
