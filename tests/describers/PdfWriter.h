#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

// Writes small PDF files with exact offsets: classic cross-reference tables,
// cross-reference streams, object streams and hybrid files, one section per
// call, so that tests can build incremental updates. Objects written since
// the last section make up the next one.
class PdfWriter
{
  public:
    struct StreamOptions
    {
        int widths[3] = {1, 4, 2};
        bool compress = true;
        bool predictor = true; // PNG "Up" rows, as most writers do (compressed only)
        char rowFilter = 2;    // the PNG filter type written before each row
        std::string extra;     // more dictionary entries: /Root, /Info, /Prev
    };

    explicit PdfWriter(const std::string& header = "%PDF-1.4");

    std::size_t Object(int number, const std::string& body);
    void Raw(const std::string& bytes) { _m_Bytes += bytes; }
    // An object stream holding the given objects (number, text), compressed or not.
    std::size_t ObjectStream(int number, const std::vector<std::pair<int, std::string>>& objects,
                             bool compress = true);

    // A classic section of the objects at offsets, its trailer and the file's
    // end; returns the section's offset.
    std::size_t Xref(const std::string& trailer, bool withFreeHead = true);
    // A cross-reference stream (object number) of every object written since
    // the last section, itself included, and the file's end; returns its offset.
    std::size_t XrefStream(int number, const StreamOptions& options);
    // A hybrid section: a classic table of the objects at offsets whose
    // trailer names, by /XRefStm, a cross-reference stream (object number)
    // of the objects in object streams; returns the table's offset.
    std::size_t HybridXref(int number, const std::string& trailerEntries);

    const std::string& Bytes() const { return _m_Bytes; }
    // From now on the bytes written are placed `by` bytes further on in the
    // real file (a file of gigabytes whose middle no test writes).
    void Shift(std::size_t by) { _m_Shift = by; }

    static std::string Compress(const std::string& bytes);

  private:
    struct Entry
    {
        int type = 1;
        std::size_t second = 0; // offset, or object stream number
        std::size_t third = 0;  // generation, or index in the object stream
    };
    std::string StreamObject(int number, const StreamOptions& options,
                             const std::map<int, Entry>& entries);
    void End(std::size_t offset);
    std::size_t Here() const { return _m_Bytes.size() + _m_Shift; }

    std::string _m_Bytes;
    std::map<int, Entry> _m_Section;
    std::size_t _m_Shift = 0;
};
