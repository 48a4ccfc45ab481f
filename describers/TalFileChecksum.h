#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The XXH3-128 hash of a file's content, as 32 lower-case hex digits in the
// order xxhsum -H2 prints them. The file is read once from start to end in
// large sequential blocks; holes of a sparse file read as the zeros they are.
// One object keeps its buffer and hash state, so a thread reuses it per file.
class TalFileChecksum
{
  public:
    // Large enough for sequential reading, small enough that a block read is
    // still in the processor's cache when it is hashed (2 GiB from the page
    // cache: 1 MiB blocks took 1.3 times as long as xxhsum, 128 KiB 1.0 times).
    static constexpr std::size_t BlockSize = std::size_t{1} << 17;

    TalFileChecksum();
    ~TalFileChecksum();
    TalFileChecksum(const TalFileChecksum&) = delete;
    TalFileChecksum& operator=(const TalFileChecksum&) = delete;

    // Called after each block with its length; false abandons the file.
    using BlockRead = std::function<bool(std::size_t bytes)>;

    // Only a regular file is hashed: a link is not followed and a device or
    // a pipe is never read (nullopt). Nullopt also when blockRead abandons.
    // A file that cannot be opened or read raises TalException.
    std::optional<std::string> Compute(const std::string& path, const BlockRead& blockRead = {});

    // The hash of bytes in memory, for the same text form.
    static std::string OfBytes(const void* data, std::size_t size);

  private:
    struct State;
    std::unique_ptr<State> _m_State;
    std::vector<unsigned char> _m_Buffer;
};
