/*
 * Sections are searched in the order they were added. Each classic table is a hash lookup. Each
 * cross-reference stream is searched by walking its index pairs to the right row, and only that
 * row's fields are decoded, big-endian, when asked.
 */
#include "describers/TalPdfXref.h"

#include <cstdint>

namespace TALPDFXREF
{

namespace
{
// A big-endian unsigned field of width bytes: bytes 01 02 with width 2 give 0x0102 = 258, and
// width 0 gives 0.
std::uint64_t Field(const unsigned char* row, int width)
{
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | row[i];
    return value;
}
} // namespace

void TalPdfXref::AddTable(std::unordered_map<std::int32_t, std::int64_t> entries)
{
    Section section;
    section.table = std::move(entries);
    _m_Sections.push_back(std::move(section));
}

void TalPdfXref::AddStream(std::vector<std::int64_t> index, std::array<int, 3> widths,
                           std::string rows)
{
    Section section;
    section.index = std::move(index);
    section.widths = widths;
    section.rows = std::move(rows);
    section.isStream = true;
    _m_Sections.push_back(std::move(section));
}

// The first section that places the number wins. A stream section that has the number as free or
// unknown lets older sections be searched.
bool TalPdfXref::Find(std::int32_t number, TalPdfObjectPlace& place) const
{
    for (const Section& section : _m_Sections)
    {
        if (section.isStream)
        {
            if (FindInStream(section, number, place))
                return true;
            continue;
        }
        const auto found = section.table.find(number);
        if (found != section.table.end())
        {
            place = TalPdfObjectPlace{found->second, -1, -1};
            return true;
        }
    }
    return false;
}

bool TalPdfXref::FindInStream(const Section& section, std::int32_t number, TalPdfObjectPlace& place)
{
    const std::size_t width = static_cast<std::size_t>(section.widths[0]) +
                              static_cast<std::size_t>(section.widths[1]) +
                              static_cast<std::size_t>(section.widths[2]);
    // Rows of the stream follow the index pairs in order, so a subsection's first row is the sum
    // of the earlier counts.
    std::uint64_t row = 0;
    for (std::size_t i = 0; i + 1 < section.index.size(); i += 2)
    {
        const std::int64_t first = section.index[i];
        const std::int64_t count = section.index[i + 1];
        if (number >= first && number - first < count)
        {
            // Example: index [0 5 10 3] and number 11. The first pair misses and adds 5; the
            // second holds 11, so row = 5 + (11 - 10) = 6.
            row += static_cast<std::uint64_t>(number - first);
            // Only whole rows count: 50 bytes of width-7 rows hold rows 0 to 6.
            if (width == 0 || row >= section.rows.size() / width)
                return false; // the data ended before this row
            const auto* bytes =
                reinterpret_cast<const unsigned char*>(section.rows.data()) + row * width;
            // Without a type field every entry is in use at an offset.
            const std::uint64_t type = section.widths[0] == 0 ? 1 : Field(bytes, section.widths[0]);
            const std::uint64_t second = Field(bytes + section.widths[0], section.widths[1]);
            const std::uint64_t third =
                Field(bytes + section.widths[0] + section.widths[1], section.widths[2]);
            // Type 1: the second field is a file offset, refused when it would not fit a signed
            // 64-bit value.
            if (type == 1 && second <= static_cast<std::uint64_t>(INT64_MAX))
            {
                place = TalPdfObjectPlace{static_cast<std::int64_t>(second), -1, -1};
                return true;
            }
            // Type 2: the second field is the object stream's number and the third is the index
            // inside it. Both must fit 32 bits.
            if (type == 2 && second <= INT32_MAX && third <= INT32_MAX)
            {
                place = TalPdfObjectPlace{-1, static_cast<std::int32_t>(second),
                                          static_cast<std::int32_t>(third)};
                return true;
            }
            return false; // free, or a type no reader knows: an older section may have it
        }
        row += static_cast<std::uint64_t>(count);
    }
    return false;
}

} // namespace TALPDFXREF
