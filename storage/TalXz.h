#pragma once

#include "storage/TalDecompressor.h"

// Decompresses xz, lzma (LZMA alone) and lzip data, told apart by their
// first bytes. Streams written one after another are all decoded; as with
// the xz tool, bytes after the last stream that are no stream are an error,
// except after lzip members, which may be followed by data of any kind.
class TalXz : public TalDecompressor
{
  public:
    // The most a stream may make the decoder allocate (its dictionary, mostly):
    // xz -9 needs 65 MiB.
    static constexpr std::uint64_t MemoryLimit = 256ull << 20;

    TalXz();
    ~TalXz() override;

  protected:
    void Start() override;
    bool Decode(const unsigned char*& in, std::size_t& inLeft, unsigned char*& out,
                std::size_t& outLeft) override;
    void Finish() noexcept override;

  private:
    // On the first input, which tells the kind of stream.
    void StartDecoder(const unsigned char* in, std::size_t inLeft);

    struct State; // the library's stream record, kept out of this header
    State* _m_State = nullptr;
};
