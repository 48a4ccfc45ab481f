#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Three-byte pieces of names, for narrowing a "like" search to the rows that can
// match. Only pieces of three ASCII bytes count, with A-Z folded to a-z as
// "like" folds them: "like" reads a byte below 0x80 as that character and any
// other sequence as a character of 0x80 or more, so three ASCII characters of a
// pattern match three ASCII bytes in a row of the name, while a non-ASCII
// character of a pattern may match other bytes (bad UTF-8 reads as U+FFFD).
class TalNameGrams
{
  public:
    static constexpr int GramBits = 21; // three 7-bit characters

    // Every piece of the name, ascending, once each.
    static void OfName(std::string_view name, std::vector<std::uint32_t>& grams);
    // The same in the name's order, repeated pieces repeated.
    static void OfNameUnsorted(std::string_view name, std::vector<std::uint32_t>& grams);
    // The pieces every name matched by a "like" pattern (no escape character:
    // % and _ are wildcards, everything else literal) holds, ascending, once
    // each; empty when no literal run has three ASCII bytes in a row.
    static std::vector<std::uint32_t> OfPattern(const std::string& pattern);
    // Whether the pattern's first character is a wildcard (then "like" cannot
    // use an index on the column and reads every row).
    static bool StartsWithWildcard(const std::string& pattern);
    static bool HasWildcard(const std::string& pattern);

    // Ascending ids as differences in 7-bit groups; the ids are shifted so that
    // negative ones keep their order.
    static void Encode(const std::vector<std::int32_t>& ids, std::string& out);
    // Encode one id at a time: previous starts at 0 for each list.
    static void Append(std::int32_t id, std::uint32_t& previous, std::string& out);
    // As Append, into at most 5 bytes at out; returns how many were written.
    static int Put(std::int32_t id, std::uint32_t& previous, unsigned char* out);
    static void Decode(const void* data, std::size_t size, std::vector<std::int32_t>& ids);
    // Keeps the ids that are also in the encoded list.
    static void Intersect(std::vector<std::int32_t>& ids, const void* data, std::size_t size);
};
