#pragma once

#include "storage/TalMemoryStream.h"

// The memory stream a compressed TAR archive is decompressed into. Besides
// the parse after every input chunk, it parses as soon as it holds
// ParseThreshold bytes, so that highly compressed input (a chunk may expand
// a thousandfold) never piles up in memory; once the parser has seen the end
// of the archive, further output is dropped.
class TalTarChunkStream : public TalMemoryStream
{
  public:
    // Parses what the stream holds; true when the archive has ended.
    using Parser = bool (*)(void* owner);

    static constexpr std::int64_t ParseThreshold = 1024 * 1024;

    TalTarChunkStream(Parser parser, void* owner) : _m_Parser(parser), _m_Owner(owner) {}

    std::int32_t Write(const void* buffer, std::int32_t count) override;

    // Runs the parser unless it has already seen the end; true once it has.
    bool Parse();
    bool HasEnded() const { return _m_Ended; }

  private:
    Parser _m_Parser;
    void* _m_Owner;
    bool _m_Parsing = false;
    bool _m_Ended = false;
};
