#pragma once

#include "describers/TalPdfBytes.h"
#include "describers/TalPdfSecurity.h"
#include "describers/TalPdfXref.h"
#include "storage/TalStream.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace TALPDFINFO
{

// The document information of a PDF file (title, author, subject, keywords,
// dates, creator, producer) as UTF-8, its version and its page count, found
// by a small parser of the header, the trailer chain and the cross-reference
// data: classic tables, cross-reference streams and hybrid files, with the
// information dictionary, catalog and page tree at an offset or inside an
// object stream. Only the header, the end, the cross-reference data, the
// trailers, the information dictionary, the catalog, the page tree root and the beginning of the
// object streams holding them are read, whatever the size of the file (64-bit offsets). Damaged
// stream data gives no description. The strings of files encrypted by the
// standard handler are decrypted when the file opens without a password;
// other encrypted files give no description.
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
    struct Trailer
    {
        std::int64_t previous = -1;
        std::int64_t info = -1;
        std::int64_t root = -1;
        std::int64_t xrefStream = -1; // a hybrid file's /XRefStm
        // An encrypted file's /Encrypt: an object, or the dictionary's text.
        std::int64_t encrypt = -1;
        std::string encryptDictionary;
        std::string firstId;
    };

    bool Locate();
    // Reads the newest section and the older ones its /Prev chain leads to.
    void ReadXrefChain(std::int64_t offset);
    // A classic table or a cross-reference stream; false when there is none.
    bool ReadXrefSection(std::int64_t offset, Trailer& trailer);
    bool ReadXrefTable(Trailer& trailer);
    void ReadTrailer(Trailer& trailer);
    bool ReadXrefStream(std::int64_t offset, Trailer& trailer);
    void TakeTrailer(const Trailer& trailer);
    static void ReadEncryption(const std::string& dictionary, Trailer& trailer);
    // For an encrypted file: the handler that decrypts its strings; false when
    // they cannot be read without a password.
    bool OpenSecurity();
    // The generation number written before "obj" at an object's offset.
    std::int64_t GenerationOf(std::int64_t number);

    // The dictionary text of an object in use (at most limit bytes),
    // wherever it lies; false when it cannot be reached.
    bool ReadObject(std::int64_t number, std::string& text, std::size_t limit);
    bool ReadFromObjectStream(const TALPDFXREF::TalPdfObjectPlace& place, std::int32_t number,
                              std::string& text, std::size_t limit);
    // The first `wanted` bytes of an object stream's data, decoded once and kept.
    bool LoadObjectStream(std::int32_t number, std::size_t wanted);
    bool Reachable(std::int64_t number) const;
    std::int64_t ReadNumberAfterKey(std::int64_t number, const char* key);

    std::string _m_FileName;
    std::string _m_Info;
    std::string _m_Version;

    std::int64_t _m_StartXref = -1;
    std::int64_t _m_FileSize = -1;
    std::int64_t _m_InfoNumber = -1;
    std::int64_t _m_RootNumber = -1;
    std::int64_t _m_PageCount = -1;
    std::int64_t _m_PagesNumber = -1;
    bool _m_InfoFound = false;
    Trailer _m_Encryption;
    std::optional<TalPdfSecurity> _m_Security;
    // Stream data that could not be decoded was met: the file is not described.
    bool _m_Damaged = false;

    std::unique_ptr<TalStream> _m_Stream;
    std::unique_ptr<TALPDFBYTES::TalPdfBytes> _m_File;
    TALPDFXREF::TalPdfXref _m_Xref;
    std::set<std::int64_t> _m_SectionsRead;
    std::size_t _m_XrefBytes = 0;

    // The object stream read last: its number, header pairs (object number,
    // offset from /First) and as much of its decoded data as was wanted.
    std::int32_t _m_ObjectStream = -1;
    std::int64_t _m_ObjectStreamFirst = 0;
    std::int64_t _m_ObjectStreamDataStart = -1;
    std::string _m_ObjectStreamDictionary;
    std::vector<std::pair<std::int64_t, std::int64_t>> _m_ObjectStreamPairs;
    std::string _m_ObjectStreamData;
    bool _m_ObjectStreamComplete = false;
};

} // namespace TALPDFINFO
