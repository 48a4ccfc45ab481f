/*
 * Parses pax extended header records into the optional fields of a TalTarExtendedHeader and merges
 * headers by precedence. Read walks the records one by one and sends each known keyword to a
 * parser for sizes or times. Keep lets a number that fails to parse leave the earlier value, while
 * path and sparse names take any text. FillFrom copies only the fields that are still empty from a
 * header of lower precedence, such as the global one.
 */
#include "archives/TalTarExtendedHeader.h"

#include <string_view>

namespace
{

std::optional<std::uint64_t> ParseSize(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text)
    {
        // The bound check before the multiply rejects any value that would pass UINT64_MAX; a
        // sign, blank or other non-digit gives nothing.
        if (c < '0' || c > '9' || value > (UINT64_MAX - 9) / 10)
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// "-12.5" is 13 seconds before 1970: the second the instant falls in.
std::optional<std::int64_t> ParseTime(std::string_view text)
{
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.remove_prefix(1);
    const std::size_t point = text.find('.');
    const std::optional<std::uint64_t> seconds = ParseSize(text.substr(0, point));
    // The cap keeps -value - 1 within int64_t for a negative time that has a fraction.
    if (!seconds || *seconds > static_cast<std::uint64_t>(INT64_MAX - 1))
        return std::nullopt;
    bool fraction = false;
    if (point != std::string_view::npos)
        for (char c : text.substr(point + 1))
        {
            if (c < '0' || c > '9')
                return std::nullopt;
            fraction = fraction || c != '0';
        }
    const auto value = static_cast<std::int64_t>(*seconds);
    // Example: "-0.5" gives 0 seconds with a nonzero fraction, so -0 - 1 = -1; "-3.000" gives -3.
    return negative ? -value - (fraction ? 1 : 0) : value;
}

// A value that cannot be parsed leaves the one read before.
template <typename T> void Keep(std::optional<T>& field, std::optional<T> value)
{
    if (value)
        field = value;
}

} // namespace

void TalTarExtendedHeader::Read(const unsigned char* data, std::uint64_t length)
{
    const std::string_view all(reinterpret_cast<const char*>(data), length);
    std::uint64_t at = 0;
    while (at < length)
    {
        std::uint64_t recordLength = 0;
        std::uint64_t i = at;
        // Stopping once recordLength exceeds length keeps the digits from growing without bound;
        // such a record then fails the length check below.
        while (i < length && all[i] >= '0' && all[i] <= '9' && recordLength <= length)
            recordLength = recordLength * 10 + static_cast<std::uint64_t>(all[i++] - '0');
        // Example: "12 size=345\n" is twelve bytes, with the blank at offset 2 and the newline
        // last, so it passes and the record is "size=345".
        if (recordLength == 0 || recordLength > length - at || i >= at + recordLength ||
            all[i] != ' ' || all[at + recordLength - 1] != '\n')
            return;
        const std::string_view record = all.substr(i + 1, at + recordLength - 1 - (i + 1));
        at += recordLength;
        const std::size_t equals = record.find('=');
        if (equals == std::string_view::npos)
            return;
        const std::string_view keyword = record.substr(0, equals);
        const std::string_view value = record.substr(equals + 1);
        if (keyword == "path")
            Path = std::string(value);
        else if (keyword == "size")
            Keep(Size, ParseSize(value));
        else if (keyword == "mtime")
            Keep(ModifiedTime, ParseTime(value));
        else if (keyword == "GNU.sparse.name")
            SparseName = std::string(value);
        else if (keyword == "GNU.sparse.realsize" || keyword == "GNU.sparse.size")
            Keep(SparseSize, ParseSize(value));
    }
}

void TalTarExtendedHeader::FillFrom(const TalTarExtendedHeader& other)
{
    if (!Path)
        Path = other.Path;
    if (!Size)
        Size = other.Size;
    if (!ModifiedTime)
        ModifiedTime = other.ModifiedTime;
    if (!SparseSize)
        SparseSize = other.SparseSize;
    if (!SparseName)
        SparseName = other.SparseName;
}
