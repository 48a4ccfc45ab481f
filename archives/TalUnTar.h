#pragma once

#include "archives/TalArchiveEntryList.h"
#include "archives/TalArchiveTime.h"
#include "archives/TalTarExtendedHeader.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TalBzip2;
class TalDecompressor;
class TalFileStream;
class TalStreamReader;
class TalTarChunkStream;
class TalZlib;

// Lists a TAR archive, plain or compressed with gzip, bzip2, xz (also lzma
// and lzip), zstd or lz4, from its 512-byte headers. Compressed archives are
// parsed while they are being decompressed, which stops at the end-of-archive
// block; entry data is skipped, never kept, so memory holds about one
// parse threshold of decompressed bytes however far the data expands.
class TalUnTar
{
  public:
    enum Kind
    {
        Gzip = 0,
        Bzip2 = 1,
        Plain = 2,
        Xz = 3, // also lzma and lzip: one decoder tells them apart
        Zstd = 4,
        Lz4 = 5
    };

    // The kind a file name asks for (the last component decides, lower case,
    // not at its very start); false for a name of no TAR kind.
    static bool KindOfName(const char* fileName, Kind& kind);

    // Either path may be null; both wrappers are linked, so they are only passed on.
    TalUnTar(const char* zlibPath = nullptr, const char* bzip2Path = nullptr);
    ~TalUnTar();
    TalUnTar(const TalUnTar&) = delete;
    TalUnTar& operator=(const TalUnTar&) = delete;

    // False for a name without a TAR extension or a file that cannot be opened.
    // Corrupt compressed data and a plain archive whose data runs past its
    // end raise the stream's or wrapper's TalException; the entries read
    // before the damage stay in the list (GetFileList) until Close.
    bool Open(const char* fileName);
    // Always empty; throws when no archive is open.
    const std::string& GetComment() const;
    TalArchiveEntry* GetFileList() { return _m_Entries.GetSentinel(); }
    void Close();

    // Kinds 1 and 2 give 10000 plus the attribute digits; any other 10000.
    static std::int32_t GetAttributeCode(std::uint32_t attributes, std::int32_t kind);
    static bool SplitUnixTime(std::int32_t unixTime, TalArchiveTimeFields& fields)
    {
        return TalArchiveTime::SplitUnixTime(unixTime, fields);
    }

    // Extended headers and long names larger than this are skipped unread.
    static constexpr std::uint64_t MaxExtensionSize = 64 * 1024;

  private:
    // False at the end of the archive or at a block that is no TAR header.
    bool ParseHeaderBlock(const unsigned char* block);
    // File mode: one header of the plain archive.
    bool ParseFileHeader(TalStreamReader& reader);
    // Memory mode: one header from the decompressed bytes at *position;
    // needMore when the bytes held do not reach the next header yet.
    bool ParseMemoryHeader(std::uint32_t& position, bool& needMore);
    // The chunk callback's work: parses what the memory stream holds and
    // keeps only the bytes not parsed yet. True when the archive has ended.
    bool ParseChunk();
    // The data of a long name or an extended header, for the entries after it.
    void ReadExtension(const unsigned char* data, std::uint64_t length);

    static bool ParseChunkOf(void* owner);
    static int ZlibChunk(TalZlib* sender, void* owner);
    static int Bzip2Chunk(TalBzip2* sender, void* owner);
    static int DecompressorChunk(TalDecompressor* sender, void* owner);

    std::string _m_FileName;
    std::string _m_Comment;
    std::optional<std::string> _m_ZlibPath;
    std::optional<std::string> _m_Bzip2Path;
    std::unique_ptr<TalFileStream> _m_Input;
    std::unique_ptr<TalTarChunkStream> _m_Buffer;
    TalArchiveEntryList _m_Entries;
    Kind _m_Kind = Plain;
    std::uint64_t _m_DataToSkip = 0;
    // What the data still to skip is: an entry's data, or a special header's,
    // which is read before it is passed over.
    enum class DataUse
    {
        Skip,
        LongName,
        PaxLocal,
        PaxGlobal
    };
    DataUse _m_DataUse = DataUse::Skip;
    // An old GNU sparse header is followed by blocks of its sparse map, each
    // telling whether another follows, before its data.
    bool _m_SparseMapPending = false;
    // Said by special headers about the next entry, or (global) about all later ones.
    std::optional<std::string> _m_LongName;
    TalTarExtendedHeader _m_PaxLocal;
    TalTarExtendedHeader _m_PaxGlobal;
    std::unique_ptr<TalZlib> _m_Zlib;
    std::unique_ptr<TalBzip2> _m_Bzip2;
    std::unique_ptr<TalDecompressor> _m_Decompressor;
};
