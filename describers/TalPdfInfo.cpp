/*
 * Opens a PDF file or stream and checks its "%PDF-" header and its closing "%%EOF" and "startxref"
 * lines. It then follows the cross-reference chain from the newest section backwards to learn
 * where the information dictionary, the catalog and the page tree lie, and whether the file is
 * encrypted. Table and stream sections both feed _m_Xref, and objects stored in object streams are
 * decoded on demand, one stream cached at a time and extended as more bytes are wanted. GetInfo
 * reports nothing until Open or OpenStream succeeds; it then formats the information dictionary,
 * decrypting strings with the empty-password security when one was set up.
 */
#include "describers/TalPdfInfo.h"

#include "describers/TalPdfDictionary.h"
#include "describers/TalPdfStreamData.h"
#include "describers/TalPdfString.h"
#include "storage/TalException.h"
#include "storage/TalFileStream.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <unordered_map>

namespace TALPDFINFO
{

using TALPDFBYTES::TalPdfBytes;
using TALPDFDICTIONARY::TalPdfDictionary;
using TALPDFSTREAMDATA::TalPdfStreamData;
using TALPDFSTRING::TalPdfString;
using TALPDFXREF::TalPdfObjectPlace;

namespace
{
constexpr std::int64_t MinFileSize = 255;
// What one file's cross-reference data and object streams may cost at most;
// real files stay far below (a million objects take some 5 MiB of rows).
constexpr std::size_t MaxSections = 4096;
// Total decoded cross-reference stream bytes over all sections of one file; ReadXrefStream cuts
// each section's rows to what is left.
constexpr std::size_t MaxXrefBytes = 64 << 20;
// An /Index with more numbers than this reads as absent, and the section then falls back to /Size.
constexpr std::size_t MaxIndexNumbers = 1 << 17;
// Upper bounds for an object stream's /N and /First and for the offsets used inside it.
constexpr std::int64_t MaxObjectStreamObjects = 1 << 20;
constexpr std::int64_t MaxObjectStreamBytes = 64 << 20;
// The catalog and the page tree root are read further than the information
// dictionary: a flat page tree lists every page in /Kids before its /Count.
constexpr std::size_t MaxPageTreeDictionary = 1 << 20;
// White space allowed before an object's dictionary inside an object stream.
constexpr std::int64_t ObjectSlack = 256;
// Bytes per /W field; eight holds a 64-bit value and keeps rows * width small.
constexpr int MaxFieldWidth = 8;

bool BeginsWith(const std::string& line, const char* prefix)
{
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

// A keyword line may be indented ("  trailer", as some writers put it).
bool BeginsWithKeyword(const std::string& line, const char* keyword)
{
    std::size_t p = 0;
    while (p < line.size() && TalPdfString::IsWhite(line[p]))
        ++p;
    return line.compare(p, std::strlen(keyword), keyword) == 0;
}

bool IsObjectNumber(std::int64_t number)
{
    return number >= 0 && number <= INT32_MAX;
}

struct VersionName
{
    char minor;
    const char* text;
};

const VersionName AcrobatVersions[] = {
    {'0', "Pdf version: 1.0 (Acrobat 1.x)"}, {'1', "Pdf version: 1.1 (Acrobat 2.x)"},
    {'2', "Pdf version: 1.2 (Acrobat 3.x)"}, {'3', "Pdf version: 1.3 (Acrobat 4.x)"},
    {'4', "Pdf version: 1.4 (Acrobat 5.x)"}, {'5', "Pdf version: 1.5 (Acrobat 6.x)"},
    {'6', "Pdf version: 1.6 (Acrobat 7.x)"}, {'7', "Pdf version: 1.7 (Acrobat 8.x)"},
};

// The header's fixed layout puts the major digit at index 5 and the minor at index 7. "%PDF-1.4"
// gives the named text for 1.4, "%PDF-2.0" gives "Pdf version: 2.0", and a header cut after
// "%PDF-" gives "Pdf version: .".
std::string VersionText(const std::string& header)
{
    const char major = header.size() > 5 ? header[5] : '\0';
    const char minor = header.size() > 7 ? header[7] : '\0';
    if (major == '1')
        for (const VersionName& version : AcrobatVersions)
            if (version.minor == minor)
                return version.text;
    std::string text = "Pdf version: ";
    if (major != '\0')
        text += major;
    text += '.';
    if (minor != '\0')
        text += minor;
    return text;
}

struct InfoKey
{
    const char* key;
    const char* label;
    bool isDate;
};

// In the order of the lines of the information text.
const InfoKey InfoKeys[] = {
    {"/Title", "Title: ", false},         {"/Author", "Author: ", false},
    {"/Subject", "Subject: ", false},     {"/Keywords", "Keywords: ", false},
    {"/CreationDate", "Created: ", true}, {"/ModDate", "Modified: ", true},
    {"/Creator", "Creator: ", false},     {"/Producer", "Producer: ", false},
};

// The runs of non-white bytes of text, as numbers (-1 for anything else).
std::vector<std::int64_t> Numbers(const std::string& text, std::size_t maxCount)
{
    std::vector<std::int64_t> numbers;
    std::size_t p = 0;
    while (numbers.size() < maxCount)
    {
        while (p < text.size() && TalPdfString::IsWhite(text[p]))
            ++p;
        const std::size_t start = p;
        while (p < text.size() && !TalPdfString::IsWhite(text[p]))
            ++p;
        if (p == start)
            break;
        const std::string token = text.substr(start, p - start);
        const bool digits = token.find_first_not_of("0123456789") == std::string::npos;
        numbers.push_back(digits ? TalPdfString::Number(token) : -1);
    }
    return numbers;
}

// Only "N G obj" and white space may stand between an object's offset and
// its dictionary.
bool IsObjectHeader(TalPdfBytes& file, std::int64_t from, std::int64_t to)
{
    constexpr std::int64_t MaxHeader = 64;
    if (to < from || to - from > MaxHeader)
        return false;
    std::string header;
    for (std::int64_t p = from; p < to; ++p)
        header += static_cast<char>(file.ByteAt(p));
    // Three runs are enough: "12 0 obj" gives 12, 0 and -1 (for "obj", which is not digits), and
    // the keyword itself is checked as the third field.
    const std::vector<std::int64_t> numbers = Numbers(header, 3);
    return numbers.size() == 3 && numbers[0] >= 0 && numbers[1] >= 0 &&
           TalPdfString::Field(header, 0, 3) == "obj";
}
} // namespace

TalPdfInfo::~TalPdfInfo()
{
    Close();
}

// Throws only for a null name; a file that cannot be opened or fails a check gives false.
bool TalPdfInfo::Open(const char* fileName)
{
    if (fileName == nullptr)
        throw TalException("[TalPdfInfo::Open] FileName is null");
    Close();
    _m_FileName = fileName;
    _m_Stream = TalFileStream::OpenForReading(fileName);
    if (!_m_Stream)
        return false;
    return Locate();
}

bool TalPdfInfo::OpenStream(std::unique_ptr<TalStream> stream)
{
    Close();
    _m_Stream = std::move(stream);
    return _m_Stream != nullptr && Locate();
}

// Puts every field back to its unopened value; the byte reader is reset before the stream it reads
// through.
void TalPdfInfo::Close()
{
    _m_FileName.clear();
    _m_Info.clear();
    _m_Version.clear();
    _m_File.reset();
    _m_Stream.reset();
    _m_Xref.Clear();
    _m_SectionsRead.clear();
    _m_XrefBytes = 0;
    _m_StartXref = _m_FileSize = _m_InfoNumber = -1;
    _m_RootNumber = _m_PageCount = _m_PagesNumber = -1;
    _m_InfoFound = false;
    _m_Encryption = Trailer();
    _m_Security.reset();
    _m_Damaged = false;
    _m_ObjectStream = -1;
    _m_ObjectStreamFirst = 0;
    _m_ObjectStreamDataStart = -1;
    _m_ObjectStreamDictionary.clear();
    _m_ObjectStreamPairs.clear();
    _m_ObjectStreamData.clear();
    _m_ObjectStreamComplete = false;
}

// Requires the first line to start with "%PDF-" and the last non-empty line to start with "%%EOF".
// The line before that must hold a positive offset, and the one before that must start with
// "startxref"; each ReadPreviousLine steps one line further back from where the last one stopped.
bool TalPdfInfo::Locate()
{
    const std::int64_t size = _m_Stream->GetSize();
    if (size < MinFileSize)
        return false;
    _m_FileSize = size;
    _m_File = std::make_unique<TalPdfBytes>(*_m_Stream, size);
    TalPdfBytes& file = *_m_File;

    file.SetPosition(0);
    file.ReadNextLine();
    if (!BeginsWith(file.Line(), "%PDF-"))
        return false;
    _m_Version = VersionText(file.Line());

    file.SetPosition(_m_FileSize - 1);
    file.ReadPreviousLine();
    if (!BeginsWith(file.Line(), "%%EOF"))
        return false;
    file.ReadPreviousLine();
    _m_StartXref = TalPdfString::Number(TalPdfString::Field(file.Line(), 0, 1));
    if (_m_StartXref <= 0)
        return false;
    file.ReadPreviousLine();
    if (!BeginsWith(file.Line(), "startxref"))
        return false;

    // A damaged chain or an information dictionary that cannot be found means nothing is reported.
    ReadXrefChain(_m_StartXref);
    if (_m_Damaged || !Reachable(_m_InfoNumber))
        return false;
    // An information dictionary inside an object stream is only found once
    // that stream has been decoded.
    TalPdfObjectPlace place;
    _m_Xref.Find(static_cast<std::int32_t>(_m_InfoNumber), place);
    std::string text;
    if (place.InObjectStream() && !ReadObject(_m_InfoNumber, text, TalPdfBytes::MaxDictionary))
        return false;
    // An encrypted file that needs a password to open says nothing.
    _m_InfoFound = !_m_Damaged && OpenSecurity();
    return _m_InfoFound;
}

// Reads sections newest first, taking each trailer's values through TakeTrailer. It stops as soon
// as the information dictionary and the page tree root are both reachable, so older sections may
// never be read.
void TalPdfInfo::ReadXrefChain(std::int64_t offset)
{
    // Each section is read at most once, so a /Prev chain that leads back to
    // a section already read ends there.
    const auto firstVisit = [this](std::int64_t at)
    { return _m_SectionsRead.size() < MaxSections && _m_SectionsRead.insert(at).second; };
    while (offset > 0 && firstVisit(offset))
    {
        Trailer trailer;
        // A section that ends without a trailer still gives its entries.
        const bool chainGoesOn = ReadXrefSection(offset, trailer);
        // A hybrid file's stream lists what its table leaves out (objects in
        // object streams): after the table, before any older section.
        if (chainGoesOn && trailer.xrefStream > 0 && firstVisit(trailer.xrefStream))
        {
            Trailer ignored;
            ReadXrefStream(trailer.xrefStream, ignored);
        }
        TakeTrailer(trailer);
        // Damage is set only when a stream decode fails; it ends the chain and makes Locate fail.
        if (_m_Damaged)
            return;

        if (_m_RootNumber >= 0 && _m_PagesNumber < 0 && Reachable(_m_RootNumber))
            _m_PagesNumber = ReadNumberAfterKey(_m_RootNumber, "/Pages");
        if (Reachable(_m_InfoNumber) && Reachable(_m_PagesNumber))
        {
            if (_m_PageCount < 0)
            {
                const std::int64_t count = ReadNumberAfterKey(_m_PagesNumber, "/Count");
                // A count beyond int32 becomes -1 and is then not printed.
                _m_PageCount = count <= INT32_MAX ? count : -1;
            }
            return;
        }
        // A table without a trailer, or a stream section that could not be read, ends the chain.
        if (!chainGoesOn)
            return;
        // A /Prev that is not positive, was already visited or passes the MaxSections count ends
        // the loop.
        offset = trailer.previous;
    }
}

void TalPdfInfo::TakeTrailer(const Trailer& trailer)
{
    // The newest trailer names the current information and catalog; an older
    // one only fills in what the newer ones left out.
    if (_m_InfoNumber < 0)
        _m_InfoNumber = trailer.info;
    if (_m_RootNumber < 0)
        _m_RootNumber = trailer.root;
    // Encryption is taken as a pair from the first trailer that names it, by reference or inline,
    // so values from different trailers are never mixed.
    if (_m_Encryption.encrypt < 0 && _m_Encryption.encryptDictionary.empty())
    {
        _m_Encryption.encrypt = trailer.encrypt;
        _m_Encryption.encryptDictionary = trailer.encryptDictionary;
    }
    if (_m_Encryption.firstId.empty())
        _m_Encryption.firstId = trailer.firstId;
}

// False when the file is encrypted but the empty password does not open it, or when its referenced
// encryption dictionary cannot be read.
bool TalPdfInfo::OpenSecurity()
{
    std::string dictionary = _m_Encryption.encryptDictionary;
    if (_m_Encryption.encrypt >= 0 &&
        !ReadObject(_m_Encryption.encrypt, dictionary, TalPdfBytes::MaxDictionary))
        return false;
    if (dictionary.empty())
        return true; // not encrypted
    _m_Security = TalPdfSecurity::ForEmptyPassword(dictionary, _m_Encryption.firstId);
    return _m_Security.has_value();
}

// Objects in object streams and objects that cannot be found give 0. Otherwise the second field of
// the "N G obj" line at the offset is read, with anything negative, such as an unreadable field,
// turned into 0.
std::int64_t TalPdfInfo::GenerationOf(std::int64_t number)
{
    TalPdfObjectPlace place;
    if (!IsObjectNumber(number) || !_m_Xref.Find(static_cast<std::int32_t>(number), place) ||
        place.InObjectStream())
        return 0;
    _m_File->SetPosition(place.offset);
    _m_File->ReadNextLine();
    return std::max<std::int64_t>(0,
                                  TalPdfString::Number(TalPdfString::Field(_m_File->Line(), 0, 2)));
}

// The first line at the offset decides: a table starts with the keyword "xref", and anything else
// is taken as a cross-reference stream object.
bool TalPdfInfo::ReadXrefSection(std::int64_t offset, Trailer& trailer)
{
    TalPdfBytes& file = *_m_File;
    file.SetPosition(offset);
    file.ReadNextLine();
    if (BeginsWithKeyword(file.Line(), "xref"))
        return ReadXrefTable(trailer);
    return ReadXrefStream(offset, trailer);
}

// Returns whether a trailer followed, which is what lets the chain go on. For example, "0 3" opens
// a subsection whose next three rows are objects 0, 1 and 2. A row whose third field starts with
// "n" maps its object to the first field's offset, free rows are skipped, and within the section
// the first row for a number wins.
bool TalPdfInfo::ReadXrefTable(Trailer& trailer)
{
    TalPdfBytes& file = *_m_File;
    std::unordered_map<std::int32_t, std::int64_t> entries;
    // A section that runs to the end without a trailer keeps its entries.
    const auto finish = [&](bool withTrailer)
    {
        _m_Xref.AddTable(std::move(entries));
        if (withTrailer)
            ReadTrailer(trailer);
        return withTrailer;
    };
    for (;;)
    {
        if (file.ReadNextLine() == 0)
            return finish(false);
        if (BeginsWithKeyword(file.Line(), "trailer"))
            return finish(true);
        // A row is 18 bytes without its line break, so shorter lines are subsection headers; rows
        // beyond a subsection's count are passed over here.
        if (file.Line().size() >= 18)
            continue;
        const std::int64_t first = TalPdfString::Number(TalPdfString::Field(file.Line(), 0, 1));
        const std::int64_t count = TalPdfString::Number(TalPdfString::Field(file.Line(), 0, 2));
        for (std::int64_t k = 0; k < count; ++k)
        {
            if (file.ReadNextLine() == 0)
                return finish(false);
            // A subsection that claims more entries than it has meets the trailer.
            if (BeginsWithKeyword(file.Line(), "trailer"))
                return finish(true);
            // Out-of-range rows still advance k, so the rows after them keep their numbers.
            if (!IsObjectNumber(first) || k > INT32_MAX - first)
                continue;
            if (TalPdfString::Field(file.Line(), 0, 3).compare(0, 1, "n") == 0)
                entries.emplace(static_cast<std::int32_t>(first + k),
                                TalPdfString::Number(TalPdfString::Field(file.Line(), 0, 1)));
        }
    }
}

// The five-byte keys are found anywhere in the text, nested or not, and a later match overwrites
// an earlier one. The value is the run that starts one byte after the key and ends at white space,
// at "/" or after 31 bytes: "/Root 3 0 R" gives 3 and "/Prev 1234" gives 1234.
void TalPdfInfo::ReadTrailer(Trailer& trailer)
{
    TalPdfBytes& file = *_m_File;
    // The dictionary may follow "trailer" on the same line.
    file.SetPosition(file.LineStart() + static_cast<std::int64_t>(file.Line().find("trailer")) + 7);
    std::string text;
    file.ReadDictionary(text);
    for (std::size_t p = 0; p + 5 <= text.size(); ++p)
    {
        if (text[p] != '/')
            continue;
        std::int64_t* target = nullptr;
        if (text.compare(p, 5, "/Prev") == 0)
            target = &trailer.previous;
        else if (text.compare(p, 5, "/Info") == 0)
            target = &trailer.info;
        else if (text.compare(p, 5, "/Root") == 0)
            target = &trailer.root;
        if (target == nullptr || p + 6 > text.size())
            continue;
        std::size_t end = p + 6;
        while (end < text.size() && !TalPdfString::IsWhite(text[end]) && text[end] != '/' &&
               end - (p + 6) < 31)
            ++end;
        *target = TalPdfString::Number(text.substr(p + 6, end - (p + 6)));
    }
    trailer.xrefStream = TalPdfDictionary::Integer(text, "/XRefStm");
    ReadEncryption(text, trailer);
}

void TalPdfInfo::ReadEncryption(const std::string& dictionary, Trailer& trailer)
{
    // An indirect /Encrypt is kept as its object number; an inline dictionary is taken only when
    // it is not a reference.
    trailer.encrypt = TalPdfDictionary::Reference(dictionary, "/Encrypt");
    if (trailer.encrypt < 0)
        trailer.encryptDictionary = TalPdfDictionary::Dictionary(dictionary, "/Encrypt");
    // The first string of the array.
    const std::string ids = TalPdfDictionary::Value(dictionary, "/ID");
    std::size_t resume = 0;
    // Reading starts one byte into the value, past its "["; an absent /ID starts at 0 of an empty
    // string.
    trailer.firstId = TalPdfString::Bytes(ids, ids.empty() ? 0 : 1, resume);
}

// Accepts the object only when the bytes between the offset and its "<<" form an object header,
// its /Type is /XRef and /W holds three integers of at most eight bytes each. Without /Index, the
// section covers objects 0 to /Size - 1.
bool TalPdfInfo::ReadXrefStream(std::int64_t offset, Trailer& trailer)
{
    TalPdfBytes& file = *_m_File;
    file.SetPosition(offset);
    std::string dictionary;
    if (!file.ReadDictionary(dictionary, TalPdfBytes::MaxStreamDictionary) ||
        !IsObjectHeader(file, offset, file.DictionaryStart()))
        return false;
    const std::vector<std::string> type = TalPdfDictionary::Names(dictionary, "/Type");
    const std::vector<std::int64_t> w = TalPdfDictionary::Integers(dictionary, "/W", 3);
    if (type.size() != 1 || type[0] != "/XRef" || w.size() != 3)
        return false;
    std::size_t width = 0;
    for (const std::int64_t field : w)
    {
        if (field > MaxFieldWidth)
            return false;
        width += static_cast<std::size_t>(field);
    }
    std::vector<std::int64_t> index =
        TalPdfDictionary::Integers(dictionary, "/Index", MaxIndexNumbers);
    if (index.empty())
    {
        const std::int64_t size = TalPdfDictionary::Integer(dictionary, "/Size");
        if (size < 0)
            return false;
        index = {0, size};
    }
    if (width == 0 || index.size() % 2 != 0)
        return false;

    // As many rows as the subsections count, within what is left to spend.
    const std::size_t budget = (MaxXrefBytes - _m_XrefBytes) / width;
    std::size_t rows = 0;
    for (std::size_t i = 1; i < index.size(); i += 2)
        rows += std::min<std::size_t>(static_cast<std::size_t>(index[i]), budget - rows);
    const std::int64_t dataStart = file.StreamDataStart();
    if (dataStart < 0)
        return false;
    std::string data;
    if (!TalPdfStreamData::Decode(*_m_Stream, _m_FileSize, dictionary, dataStart, rows * width,
                                  data))
    {
        _m_Damaged = true;
        return false;
    }
    _m_XrefBytes += data.size();

    // Unlike a table's trailer, these come from the tokenized lookups, so /Info and /Root must be
    // full "N G R" references.
    trailer.previous = TalPdfDictionary::Integer(dictionary, "/Prev");
    trailer.info = TalPdfDictionary::Reference(dictionary, "/Info");
    trailer.root = TalPdfDictionary::Reference(dictionary, "/Root");
    ReadEncryption(dictionary, trailer);
    _m_Xref.AddStream(std::move(index),
                      {static_cast<int>(w[0]), static_cast<int>(w[1]), static_cast<int>(w[2])},
                      std::move(data));
    return true;
}

// An object in an object stream counts only when that stream is itself a plain object in the file,
// the only kind LoadObjectStream can load.
bool TalPdfInfo::Reachable(std::int64_t number) const
{
    TalPdfObjectPlace place;
    if (!IsObjectNumber(number) || !_m_Xref.Find(static_cast<std::int32_t>(number), place))
        return false;
    if (!place.InObjectStream())
        return true;
    TalPdfObjectPlace stream;
    return _m_Xref.Find(place.stream, stream) && !stream.InObjectStream();
}

// The direct path returns true even when ReadDictionary found no closed dictionary, so text may be
// cut at the limit.
bool TalPdfInfo::ReadObject(std::int64_t number, std::string& text, std::size_t limit)
{
    text.clear();
    TalPdfObjectPlace place;
    if (!IsObjectNumber(number) || !_m_Xref.Find(static_cast<std::int32_t>(number), place))
        return false;
    if (place.InObjectStream())
        return ReadFromObjectStream(place, static_cast<std::int32_t>(number), text, limit);
    _m_File->SetPosition(place.offset);
    _m_File->ReadDictionary(text, limit);
    return true;
}

// With /First 20 and pairs (5, 0), (7, 40), (9, 95), object 7 starts at 20 + 40 = 60 and ends
// where object 9 begins, at 20 + 95 = 115. The cap 60 + 256 + 4095 is larger, so only bytes 60 to
// 115 are needed and read.
bool TalPdfInfo::ReadFromObjectStream(const TalPdfObjectPlace& place, std::int32_t number,
                                      std::string& text, std::size_t limit)
{
    // Loads the header alone first, to learn the pairs before deciding how far to decode.
    if (!LoadObjectStream(place.stream, 0))
        return false;
    // The pair at the entry's index names the object, unless the writer erred.
    const auto& pairs = _m_ObjectStreamPairs;
    std::int64_t relative = -1;
    if (static_cast<std::size_t>(place.index) < pairs.size() && pairs[place.index].first == number)
        relative = pairs[place.index].second;
    for (std::size_t i = 0; i < pairs.size() && relative < 0; ++i)
        if (pairs[i].first == number)
            relative = pairs[i].second;
    if (relative < 0 || relative > MaxObjectStreamBytes)
        return false;
    // The object ends where the next one begins.
    std::int64_t end = MaxObjectStreamBytes;
    // The smallest offset above this object's marks its end; the last object is bounded by
    // MaxObjectStreamBytes instead.
    for (const auto& pair : pairs)
        if (pair.second > relative)
            end = std::min(end, pair.second);
    const std::int64_t begin = _m_ObjectStreamFirst + relative;
    const std::int64_t stop = std::min(_m_ObjectStreamFirst + end,
                                       begin + ObjectSlack + static_cast<std::int64_t>(limit));
    if (!LoadObjectStream(place.stream, static_cast<std::size_t>(stop)))
        return false;
    const auto& data = _m_ObjectStreamData;
    if (begin >= static_cast<std::int64_t>(data.size()))
        return false;
    // substr stops at the data's end, so a stream shorter than stop still yields what it has.
    TalPdfBytes bytes(
        data.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(stop - begin)));
    bytes.ReadDictionary(text, limit);
    return true;
}

// Caches one object stream's header pairs and decoded prefix, and asking for another stream drops
// the cached one. A first load decodes only the /First header bytes; a later call that wants more
// decodes again from the start up to wanted bytes and replaces the cache. _m_ObjectStreamComplete
// records that the stream ended short of a request, so decoding again cannot give more.
bool TalPdfInfo::LoadObjectStream(std::int32_t number, std::size_t wanted)
{
    if (_m_ObjectStream != number)
    {
        // Cleared first so that a failed load leaves no stream marked as loaded.
        _m_ObjectStream = -1;
        _m_ObjectStreamPairs.clear();
        _m_ObjectStreamData.clear();
        TalPdfObjectPlace place;
        if (!_m_Xref.Find(number, place) || place.InObjectStream())
            return false;
        TalPdfBytes& file = *_m_File;
        file.SetPosition(place.offset);
        std::string dictionary;
        if (!file.ReadDictionary(dictionary, TalPdfBytes::MaxStreamDictionary))
            return false;
        const std::vector<std::string> type = TalPdfDictionary::Names(dictionary, "/Type");
        const std::int64_t count = TalPdfDictionary::Integer(dictionary, "/N");
        const std::int64_t first = TalPdfDictionary::Integer(dictionary, "/First");
        const std::int64_t dataStart = file.StreamDataStart();
        if (type.size() != 1 || type[0] != "/ObjStm" || count < 0 ||
            count > MaxObjectStreamObjects || first < 0 || first > MaxObjectStreamBytes ||
            dataStart < 0)
            return false;
        // The header: pairs of object number and offset from /First.
        std::string header;
        if (!TalPdfStreamData::Decode(*_m_Stream, _m_FileSize, dictionary, dataStart,
                                      static_cast<std::size_t>(first), header))
        {
            _m_Damaged = true;
            return false;
        }
        // At most 2 * /N runs are read, and a trailing odd number is dropped; non-numbers become
        // -1, which ReadFromObjectStream refuses as an offset.
        const std::vector<std::int64_t> numbers =
            Numbers(header, 2 * static_cast<std::size_t>(count));
        for (std::size_t i = 0; i + 1 < numbers.size(); i += 2)
            _m_ObjectStreamPairs.emplace_back(numbers[i], numbers[i + 1]);
        _m_ObjectStream = number;
        _m_ObjectStreamFirst = first;
        _m_ObjectStreamDataStart = dataStart;
        _m_ObjectStreamDictionary = dictionary;
        _m_ObjectStreamComplete = header.size() < static_cast<std::size_t>(first);
        _m_ObjectStreamData.swap(header);
    }
    if (_m_ObjectStreamData.size() >= wanted || _m_ObjectStreamComplete)
        return true;
    std::string data;
    if (!TalPdfStreamData::Decode(*_m_Stream, _m_FileSize, _m_ObjectStreamDictionary,
                                  _m_ObjectStreamDataStart, wanted, data))
    {
        _m_Damaged = true;
        return false;
    }
    _m_ObjectStreamComplete = data.size() < wanted;
    _m_ObjectStreamData.swap(data);
    return true;
}

// Finds the key by plain text search, at its first occurrence anywhere in the object, and reads
// the field one byte after it: "/Count 12" gives 12 and "/Pages 3 0 R" gives 3.
std::int64_t TalPdfInfo::ReadNumberAfterKey(std::int64_t number, const char* key)
{
    std::string text;
    if (!ReadObject(number, text, MaxPageTreeDictionary))
        return -1;
    const std::size_t at = text.find(key);
    if (at == std::string::npos)
        return -1;
    const std::size_t from = at + std::strlen(key) + 1;
    if (from > text.size())
        return -1;
    const std::string field = TalPdfString::Field(text, from, 1);
    if (field.empty())
        return -1;
    return TalPdfString::Number(field);
}

// Each listed key found at a byte position is decoded from there, and TalPdfString::Decode reports
// where to resume; a later occurrence with a non-empty value replaces an earlier one. Lines come
// out in InfoKeys order, then the version, then the page count when positive, the last one without
// a line break. The pointer stays valid until _m_Info is next rewritten.
const char* TalPdfInfo::GetInfo()
{
    _m_Info.clear();
    if (!_m_InfoFound || !_m_Stream)
        return _m_Info.c_str();
    std::string text;
    std::function<std::string(const std::string&)> decrypt;
    if (_m_Security)
    {
        // Strings of the information object are decrypted with its own object number and
        // generation.
        const std::int64_t generation = GenerationOf(_m_InfoNumber);
        decrypt = [this, generation](const std::string& bytes)
        { return _m_Security->DecryptString(bytes, _m_InfoNumber, generation); };
    }
    ReadObject(_m_InfoNumber, text, TalPdfBytes::MaxDictionary);

    std::string lines[std::size(InfoKeys)];
    for (std::size_t p = 0; p < text.size();)
    {
        bool decoded = false;
        for (std::size_t k = 0; k < std::size(InfoKeys) && !decoded; ++k)
        {
            if (text.compare(p, std::strlen(InfoKeys[k].key), InfoKeys[k].key) != 0)
                continue;
            std::size_t resume = p;
            const std::string value = TalPdfString::Decode(text, p, resume, decrypt);
            p = resume;
            decoded = true;
            if (!value.empty())
                lines[k] = InfoKeys[k].label +
                           (InfoKeys[k].isDate ? TalPdfString::FormatDate(value) : value);
        }
        if (!decoded)
            ++p;
    }
    for (const std::string& line : lines)
        if (!line.empty())
            _m_Info += line + "\n";
    _m_Info += _m_Version + "\n";
    if (_m_PageCount > 0)
        _m_Info += "Number of pages: " + std::to_string(_m_PageCount);
    return _m_Info.c_str();
}

} // namespace TALPDFINFO
