#pragma once

#include <cstdint>

class TalStream;

// Decompresses a bzip2 stream into another stream, chunk by chunk. Streams
// written one after another (as parallel compressors do) are all decoded;
// bytes after the last one that are not a bzip2 stream are ignored. An input
// that ends early is not an error: what was decoded stays in the output, as
// do the bytes written before any error.
class TalBzip2
{
  public:
    // Called after each input chunk; a non-zero result stops after that chunk.
    using ChunkCallback = int (*)(TalBzip2* sender, void* userData);

    static constexpr std::int32_t BufferSize = 256 * 1024;

    // libbz2 is linked into the program: the library path callers pass is not used.
    explicit TalBzip2(const char* libraryPath = nullptr);
    ~TalBzip2();
    TalBzip2(const TalBzip2&) = delete;
    TalBzip2& operator=(const TalBzip2&) = delete;

    // Reads input from its current position until its end.
    void DecompressStream(TalStream* input, TalStream* output, ChunkCallback callback = nullptr,
                          void* userData = nullptr);

    // Bytes read and written by the running (or last) operation.
    std::uint64_t GetTotalRead() const { return _m_TotalRead; }
    std::uint64_t GetTotalWritten() const { return _m_TotalWritten; }

  private:
    struct Bzip2Stream; // the library's stream record, kept out of this header

    void Release();
    // Ends the finished stream and starts a fresh one on the input left over.
    void Restart();

    Bzip2Stream* _m_Bzip2Stream = nullptr;
    int _m_Verbosity = 0;
    int _m_Small = 0;
    char* _m_InputBuffer = nullptr;
    char* _m_OutputBuffer = nullptr;
    bool _m_Compressing = false;
    std::uint64_t _m_TotalRead = 0;
    std::uint64_t _m_TotalWritten = 0;
};
