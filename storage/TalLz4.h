#pragma once

#include "storage/TalDecompressor.h"

// Decompresses lz4 frames (what the lz4 tool writes by default); frames
// written one after another are all decoded, skippable frames passed over.
// A stream that starts in the legacy format (lz4 -l) is read in that format.
class TalLz4 : public TalDecompressor
{
  public:
    TalLz4();
    ~TalLz4() override;

  protected:
    void Start() override;
    bool Decode(const unsigned char*& in, std::size_t& inLeft, unsigned char*& out,
                std::size_t& outLeft) override;
    void Finish() noexcept override;

  private:
    void DecodeLegacy(const unsigned char*& in, std::size_t& inLeft, unsigned char*& out,
                      std::size_t& outLeft);

    struct State;
    State* _m_State = nullptr;
};
