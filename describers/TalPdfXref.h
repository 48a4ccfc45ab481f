#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace TALPDFXREF
{

// Where an object in use lies: at a file offset, or as the index-th object
// of an object stream.
struct TalPdfObjectPlace
{
    std::int64_t offset = -1;
    std::int32_t stream = -1;
    std::int32_t index = -1;

    bool InObjectStream() const { return stream >= 0; }
};

// The cross-reference sections of a file in the order they were read,
// newest first: classic tables as object-to-offset maps, cross-reference
// streams as their decoded rows (looked up when asked, so a stream of a
// million entries costs its rows' bytes and no more). An object's place is
// that of the first section holding it in use; a free entry hides nothing.
class TalPdfXref
{
  public:
    void AddTable(std::unordered_map<std::int32_t, std::int64_t> entries);
    // index: pairs of first object number and count; widths: /W; rows: the
    // decoded data, each row widths[0] + widths[1] + widths[2] bytes.
    void AddStream(std::vector<std::int64_t> index, std::array<int, 3> widths, std::string rows);
    bool Find(std::int32_t number, TalPdfObjectPlace& place) const;
    std::size_t SectionCount() const { return _m_Sections.size(); }
    void Clear() { _m_Sections.clear(); }

  private:
    struct Section
    {
        std::unordered_map<std::int32_t, std::int64_t> table;
        std::vector<std::int64_t> index;
        std::array<int, 3> widths{};
        std::string rows;
        bool isStream = false;
    };
    static bool FindInStream(const Section& section, std::int32_t number, TalPdfObjectPlace& place);

    std::vector<Section> _m_Sections;
};

} // namespace TALPDFXREF
