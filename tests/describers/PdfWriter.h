#pragma once

#include <cstdio>
#include <map>
#include <string>

// Writes small PDF files with classic cross-reference tables, one section per
// Xref call, so that tests can build incremental updates. Offsets are exact.
class PdfWriter
{
  public:
    explicit PdfWriter(const std::string& header = "%PDF-1.4")
    {
        // A comment line of binary bytes, as real writers put it, and room
        // enough that even the smallest test file passes the minimum size.
        _m_Bytes = header + "\n%\xE2\xE3\xCF\xD3\n%" + std::string(200, '-') + "\n";
    }

    std::size_t Object(int number, const std::string& body)
    {
        const std::size_t offset = _m_Bytes.size();
        _m_Section[number] = offset;
        _m_Bytes += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
        return offset;
    }

    void Raw(const std::string& bytes) { _m_Bytes += bytes; }

    // A cross-reference section of the objects written since the last one,
    // its trailer and the file's end; returns the section's offset.
    std::size_t Xref(const std::string& trailer, bool withFreeHead = true)
    {
        const std::size_t offset = _m_Bytes.size();
        _m_Bytes += "xref\n";
        if (withFreeHead)
            _m_Bytes += "0 1\n0000000000 65535 f \n";
        for (auto it = _m_Section.begin(); it != _m_Section.end();)
        {
            auto end = it;
            int count = 0;
            while (end != _m_Section.end() && end->first == it->first + count)
                ++end, ++count;
            _m_Bytes += std::to_string(it->first) + " " + std::to_string(count) + "\n";
            for (; it != end; ++it)
            {
                char entry[32];
                std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", it->second);
                _m_Bytes += entry;
            }
        }
        _m_Section.clear();
        _m_Bytes += "trailer\n" + trailer + "\nstartxref\n" + std::to_string(offset) + "\n%%EOF\n";
        return offset;
    }

    const std::string& Bytes() const { return _m_Bytes; }

  private:
    std::string _m_Bytes;
    std::map<int, std::size_t> _m_Section;
};
