#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What a pax extended header ("x" for the next entry, "g" for every later
// one) says about an entry, as far as the listing uses it (a link's target
// is not listed, so "linkpath" is not kept). Records read
// "<length> <keyword>=<value>\n", the length counting the whole record; a
// later record overrides an earlier one, and one that cannot be parsed ends
// the reading (the records before it stay).
class TalTarExtendedHeader
{
  public:
    void Read(const unsigned char* data, std::uint64_t length);
    // Fills what this header leaves open from a header of lower precedence.
    void FillFrom(const TalTarExtendedHeader& other);
    void Clear() { *this = TalTarExtendedHeader(); }

    std::optional<std::string> Path;
    // The data's size in the archive.
    std::optional<std::uint64_t> Size;
    // Unix seconds; a fraction is cut off towards the earlier second.
    std::optional<std::int64_t> ModifiedTime;
    // A sparse file's size and name written by GNU tar (GNU.sparse.*): the
    // archive holds only the data of the file, under a name of its own.
    std::optional<std::uint64_t> SparseSize;
    std::optional<std::string> SparseName;
};
