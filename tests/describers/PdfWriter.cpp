/*
 * Builds PDF bytes in one string and records in _m_Section where each object number lives: type 1
 * at a byte offset (plus _m_Shift), or type 2 inside an object stream at an index. Object and
 * ObjectStream add entries, and each section call (Xref, XrefStream, HybridXref) turns the
 * recorded entries into a classic table or a cross-reference stream. It then clears them and
 * writes startxref and %%EOF, so the next objects form a new incremental section. Compress wraps
 * zlib's compress2 at level 9 for both object streams and cross-reference streams.
 */
#include "tests/describers/PdfWriter.h"

#include <cstdio>
#include <stdexcept>
#include <zlib.h>

PdfWriter::PdfWriter(const std::string& header)
{
    // A comment line of binary bytes, as real writers put it, and room
    // enough that even the smallest test file passes the minimum size.
    _m_Bytes = header + "\n%\xE2\xE3\xCF\xD3\n%" + std::string(200, '-') + "\n";
}

// compressBound gives the worst-case output size; compress2 then sets size to the bytes it
// actually wrote, which is why the string is shrunk afterwards.
std::string PdfWriter::Compress(const std::string& bytes)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
                  9) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return out;
}

// The offset is taken before appending, so it points at "N 0 obj"; writing one number twice in a
// section keeps only the later offset.
std::size_t PdfWriter::Object(int number, const std::string& body)
{
    const std::size_t offset = Here();
    _m_Section[number] = Entry{1, offset, 0};
    _m_Bytes += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    return offset;
}

// The header pairs each object number with its body's offset counted from /First. For example,
// objects (5, "<<>>") and (6, "[1]") give the header "5 0 6 5 " and /First 8.
std::size_t PdfWriter::ObjectStream(int number,
                                    const std::vector<std::pair<int, std::string>>& objects,
                                    bool compress)
{
    std::string header;
    std::string bodies;
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        header += std::to_string(objects[i].first) + " " + std::to_string(bodies.size()) + " ";
        bodies += objects[i].second + "\n";
        // Contained objects are recorded as type 2, with the stream number and their index; the
        // stream itself is recorded as type 1 by the Object call below.
        _m_Section[objects[i].first] = Entry{2, static_cast<std::size_t>(number), i};
    }
    const std::string data = compress ? Compress(header + bodies) : header + bodies;
    return Object(number, "<< /Type /ObjStm /N " + std::to_string(objects.size()) + " /First " +
                              std::to_string(header.size()) + " /Length " +
                              std::to_string(data.size()) +
                              (compress ? " /Filter /FlateDecode" : "") + " >>\nstream\n" + data +
                              "\nendstream");
}

std::size_t PdfWriter::Xref(const std::string& trailer, bool withFreeHead)
{
    const std::size_t offset = Here();
    _m_Bytes += "xref\n";
    if (withFreeHead)
        _m_Bytes += "0 1\n0000000000 65535 f \n";
    // Only type 1 entries fit a classic table; type 2 entries are left out here and discarded by
    // the clear further down.
    std::map<int, std::size_t> atOffsets;
    for (const auto& [number, entry] : _m_Section)
        if (entry.type == 1)
            atOffsets[number] = entry.second;
    // Runs of consecutive numbers become subsections; for example, objects 1, 2, 3 and 7 give "1
    // 3" with three lines, then "7 1" with one.
    for (auto it = atOffsets.begin(); it != atOffsets.end();)
    {
        auto end = it;
        int count = 0;
        while (end != atOffsets.end() && end->first == it->first + count)
            ++end, ++count;
        _m_Bytes += std::to_string(it->first) + " " + std::to_string(count) + "\n";
        for (; it != end; ++it)
        {
            char line[32];
            // Every line is exactly 20 bytes: a ten-digit offset, a space, a five-digit
            // generation, a space, 'n', a space and a newline.
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", it->second);
            _m_Bytes += line;
        }
    }
    // Clearing makes the next section hold only objects written after this one.
    _m_Section.clear();
    _m_Bytes += "trailer\n" + trailer + "\n";
    End(offset);
    return offset;
}

// Each row is the entry's type, second and third fields written big-endian in widths bytes each (7
// bytes by default); bytes above a field's width are not written.
std::string PdfWriter::StreamObject(int number, const StreamOptions& options,
                                    const std::map<int, Entry>& entries)
{
    const int width = options.widths[0] + options.widths[1] + options.widths[2];
    // A predictor belongs to the filter: unfiltered rows have none.
    const bool predict = options.predictor && options.compress;
    std::string rows;
    std::string index;
    std::string previous(static_cast<std::size_t>(width), '\0');
    int size = 0;
    for (auto it = entries.begin(); it != entries.end();)
    {
        int count = 0;
        auto end = it;
        while (end != entries.end() && end->first == it->first + count)
            ++end, ++count;
        index += std::to_string(it->first) + " " + std::to_string(count) + " ";
        // /Size is one past the highest number; for example, entries 3, 4 and 9 give /Index [3 2 9
        // 1 ] and /Size 10.
        size = std::max(size, it->first + count);
        for (; it != end; ++it)
        {
            std::string row;
            const std::size_t fields[3] = {static_cast<std::size_t>(it->second.type),
                                           it->second.second, it->second.third};
            for (int f = 0; f < 3; ++f)
                for (int b = options.widths[f] - 1; b >= 0; --b)
                    row += static_cast<char>((fields[f] >> (8 * b)) & 0xFF);
            // With a predictor, each row is prefixed by rowFilter and stored as its bytewise
            // difference from the row before; the first row is diffed against zeros.
            if (predict)
            {
                rows += options.rowFilter;
                for (int b = 0; b < width; ++b)
                    rows += static_cast<char>(row[b] - previous[b]);
                previous = row;
            }
            else
                rows += row;
        }
    }
    const std::string data = options.compress ? Compress(rows) : rows;
    std::string dictionary = "<< /Type /XRef /Size " + std::to_string(size) + " /W [" +
                             std::to_string(options.widths[0]) + " " +
                             std::to_string(options.widths[1]) + " " +
                             std::to_string(options.widths[2]) + "] /Index [" + index + "]";
    if (options.compress)
        dictionary += " /Filter /FlateDecode";
    if (predict)
        dictionary += " /DecodeParms << /Columns " + std::to_string(width) + " /Predictor 12 >>";
    dictionary += " /Length " + std::to_string(data.size()) + " " + options.extra + " >>";
    return std::to_string(number) + " 0 obj\n" + dictionary + "\nstream\n" + data +
           "\nendstream\nendobj\n";
}

// The stream records itself before its rows are built, so it lists its own offset.
std::size_t PdfWriter::XrefStream(int number, const StreamOptions& options)
{
    const std::size_t offset = Here();
    _m_Section[number] = Entry{1, offset, 0};
    _m_Bytes += StreamObject(number, options, _m_Section);
    _m_Section.clear();
    End(offset);
    return offset;
}

// Object-stream entries are moved into their own map for the stream, while direct objects stay in
// _m_Section for the classic table.
std::size_t PdfWriter::HybridXref(int number, const std::string& trailerEntries)
{
    std::map<int, Entry> compressed;
    for (auto it = _m_Section.begin(); it != _m_Section.end();)
        if (it->second.type == 2)
        {
            compressed.insert(*it);
            it = _m_Section.erase(it);
        }
        else
            ++it;
    const std::size_t streamOffset = Here();
    // The stream uses default options, so its dictionary carries no extra entries such as /Root or
    // /Prev.
    _m_Bytes += StreamObject(number, StreamOptions{}, compressed);
    // Recorded after the split, so the classic table lists the stream as a direct object while the
    // stream lists only compressed objects.
    _m_Section[number] = Entry{1, streamOffset, 0};
    return Xref("<< " + trailerEntries + " /XRefStm " + std::to_string(streamOffset) + " >>");
}

// startxref gets the offset passed in, which each section call sets to its own start.
void PdfWriter::End(std::size_t offset)
{
    _m_Bytes += "startxref\n" + std::to_string(offset) + "\n%%EOF\n";
}
