/*
 * Breaks names into case-folded three-byte ASCII pieces packed into 21 bits, and stores sorted id
 * lists as delta-coded 7-bit groups. OfPattern takes pieces only from the literal runs between %
 * and _. Decode reads a whole list back, and Intersect keeps the ids of a sorted list that also
 * appear in an encoded one.
 */
#include "core/TalNameGrams.h"

#include <algorithm>

namespace
{
// Flipping the top bit maps signed ids onto unsigned values in the same order, so -1 comes just
// before 0 and the deltas of an ascending list never wrap.
constexpr std::uint32_t Shift = 0x80000000u;

std::uint32_t Fold(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// Appends the pieces of one literal run.
void AddPieces(std::string_view text, std::vector<std::uint32_t>& grams)
{
    for (std::size_t i = 0; i + 3 <= text.size(); ++i)
    {
        const auto a = static_cast<unsigned char>(text[i]);
        const auto b = static_cast<unsigned char>(text[i + 1]);
        const auto c = static_cast<unsigned char>(text[i + 2]);
        if (c >= 0x80)
        {
            // With the loop's ++i this moves three positions, past every piece that would include
            // byte c.
            i += 2; // no piece can hold this byte
            continue;
        }
        if (a >= 0x80 || b >= 0x80)
            continue;
        // Each folded byte is below 128 and fits in 7 bits: "abc" gives 97<<14 | 98<<7 | 99.
        grams.push_back(Fold(a) << 14 | Fold(b) << 7 | Fold(c));
    }
}

void SortUnique(std::vector<std::uint32_t>& grams)
{
    std::sort(grams.begin(), grams.end());
    grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
}

// Reads one 7-bit group number; false past the end or on a cut-off number.
bool ReadNumber(const unsigned char*& at, const unsigned char* end, std::uint32_t& value)
{
    value = 0;
    // At most five groups are read, at shifts 0 to 28, which is enough for 32 bits.
    for (int shift = 0; at < end && shift < 35; shift += 7)
    {
        const unsigned char byte = *at++;
        value |= static_cast<std::uint32_t>(byte & 0x7f) << shift;
        if ((byte & 0x80) == 0)
            return true;
    }
    return false;
}
} // namespace

void TalNameGrams::OfName(std::string_view name, std::vector<std::uint32_t>& grams)
{
    grams.clear();
    AddPieces(name, grams);
    SortUnique(grams);
}

void TalNameGrams::OfNameUnsorted(std::string_view name, std::vector<std::uint32_t>& grams)
{
    grams.clear();
    AddPieces(name, grams);
}

std::vector<std::uint32_t> TalNameGrams::OfPattern(const std::string& pattern)
{
    std::vector<std::uint32_t> grams;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= pattern.size(); ++i)
    {
        if (i < pattern.size() && pattern[i] != '%' && pattern[i] != '_')
            continue;
        // When i reaches the size, the final literal run is flushed; a run shorter than three
        // bytes adds nothing.
        AddPieces(std::string_view(pattern).substr(start, i - start), grams);
        start = i + 1;
    }
    SortUnique(grams);
    return grams;
}

bool TalNameGrams::StartsWithWildcard(const std::string& pattern)
{
    return !pattern.empty() && (pattern.front() == '%' || pattern.front() == '_');
}

bool TalNameGrams::HasWildcard(const std::string& pattern)
{
    return pattern.find_first_of("%_") != std::string::npos;
}

void TalNameGrams::Encode(const std::vector<std::int32_t>& ids, std::string& out)
{
    out.clear();
    std::uint32_t previous = 0;
    for (std::int32_t id : ids)
        Append(id, previous, out);
}

void TalNameGrams::Append(std::int32_t id, std::uint32_t& previous, std::string& out)
{
    unsigned char bytes[5];
    out.append(reinterpret_cast<const char*>(bytes), Put(id, previous, bytes));
}

int TalNameGrams::Put(std::int32_t id, std::uint32_t& previous, unsigned char* out)
{
    // The deltas assume ascending ids: ids 5 then 7 write 0x80000005 as five bytes, then the delta
    // 2 as one byte.
    const std::uint32_t shifted = static_cast<std::uint32_t>(id) ^ Shift;
    std::uint32_t delta = shifted - previous;
    previous = shifted;
    int written = 0;
    // Seven bits go into each byte, lowest group first, with the high bit set on every byte but
    // the last, so bytes needs at most five.
    while (delta >= 0x80)
    {
        out[written++] = static_cast<unsigned char>((delta & 0x7f) | 0x80);
        delta >>= 7;
    }
    out[written++] = static_cast<unsigned char>(delta);
    return written;
}

void TalNameGrams::Decode(const void* data, std::size_t size, std::vector<std::int32_t>& ids)
{
    ids.clear();
    const auto* at = static_cast<const unsigned char*>(data);
    const unsigned char* end = at + size;
    std::uint32_t value = 0;
    for (std::uint32_t delta = 0; at < end && ReadNumber(at, end, delta);)
    {
        value += delta;
        ids.push_back(static_cast<std::int32_t>(value ^ Shift));
    }
}

void TalNameGrams::Intersect(std::vector<std::int32_t>& ids, const void* data, std::size_t size)
{
    const auto* at = static_cast<const unsigned char*>(data);
    const unsigned char* end = at + size;
    std::uint32_t value = 0;
    std::size_t kept = 0;
    std::size_t next = 0;
    // Stops early once ids is used up, the data ends, or the data holds a cut-off number.
    for (std::uint32_t delta = 0; next < ids.size() && at < end && ReadNumber(at, end, delta);)
    {
        value += delta;
        const auto id = static_cast<std::int32_t>(value ^ Shift);
        // Both lists must be ascending. ids is compacted in place and keeps each id found in both
        // lists.
        while (next < ids.size() && ids[next] < id)
            ++next;
        if (next < ids.size() && ids[next] == id)
            ids[kept++] = ids[next++];
    }
    ids.resize(kept);
}
