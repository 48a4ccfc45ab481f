#pragma once

#include "storage/TalDecompressor.h"

// Decompresses zstd data; frames written one after another are all decoded,
// skippable frames passed over. Frames that need a window above 128 MiB
// (zstd's own default limit, so --long=31 archives) are refused as corrupt.
class TalZstd : public TalDecompressor
{
  public:
    static constexpr int WindowLogMax = 27;

    TalZstd();
    ~TalZstd() override;

  protected:
    void Start() override;
    bool Decode(const unsigned char*& in, std::size_t& inLeft, unsigned char*& out,
                std::size_t& outLeft) override;
    void Finish() noexcept override;

  private:
    struct State;
    State* _m_State = nullptr;
};
