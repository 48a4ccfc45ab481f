#pragma once

#include "storage/TalStream.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace TALPDFINFO
{

// The document information of a PDF file (title, author, subject, keywords,
// dates, creator, producer), its version and its page count, found by a small
// parser of the header, the trailer chain and classic cross-reference tables;
// files whose cross-reference data lives in streams are not described. Only
// the header, the end, the tables, the trailers and three small objects are
// read. Offsets are 32-bit: files of 2 GiB or more are refused.
class TalPdfInfo
{
  public:
    TalPdfInfo() = default;
    ~TalPdfInfo();
    TalPdfInfo(const TalPdfInfo&) = delete;
    TalPdfInfo& operator=(const TalPdfInfo&) = delete;

    // True when the document information dictionary was located; only a null
    // name raises. Read errors of the stream propagate.
    bool Open(const char* fileName);
    // The same over a stream the reader then owns (tests, data in memory).
    bool OpenStream(std::unique_ptr<TalStream> stream);
    // The information text, owned by the reader, valid until the next GetInfo,
    // Open or Close; empty when Open found nothing. Reads the file again.
    const char* GetInfo();
    void Close();

  private:
    bool Locate();
    int ByteAt(std::int64_t position);
    std::size_t ReadNextLine();
    std::size_t ReadPreviousLine();
    void ReadDictionary(std::string& text);
    // Reads the newest section and the older ones its /Prev chain leads to.
    void ReadXrefChain(std::int32_t offset);
    // False when the chain ends at this section.
    bool ReadXrefSection(std::int32_t offset, std::int32_t& previous);
    bool ReadTrailer(std::int32_t& previous);
    std::int32_t FindObject(std::int32_t number) const;
    std::int32_t ReadNumberAfterKey(std::int32_t offset, const char* key);

    std::string _m_FileName;
    std::string _m_Info;
    std::string _m_Version;

    std::int32_t _m_StartXref = -1;
    std::int32_t _m_FileSize = -1;
    std::int32_t _m_InfoOffset = -1;
    std::int32_t _m_InfoNumber = -1;
    std::int32_t _m_RootNumber = -1;
    std::int32_t _m_PageCount = -1;
    std::int32_t _m_PagesNumber = -1;

    std::string _m_Line;
    std::int64_t _m_LineStart = 0;
    std::int64_t _m_Position = 0;
    std::unique_ptr<TalStream> _m_Stream;
    // Object number to offset; the newest section's entry wins, as older
    // sections are read later and never replace an entry.
    std::unordered_map<std::int32_t, std::int32_t> _m_Objects;
    std::set<std::int32_t> _m_SectionsRead;

    // One aligned block of the file, so that the byte-wise walks make few reads.
    std::vector<unsigned char> _m_Cache;
    std::int64_t _m_CacheStart = -1;
};

} // namespace TALPDFINFO
