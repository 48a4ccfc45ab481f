#include "archives/TalUnTar.h"

#include "archives/TalArchivePath.h"
#include "archives/TalStreamReader.h"
#include "archives/TalTarChunkStream.h"
#include "platform/TalPathDelimiter.h"
#include "storage/TalBzip2.h"
#include "storage/TalException.h"
#include "storage/TalFileStream.h"
#include "storage/TalLz4.h"
#include "storage/TalXz.h"
#include "storage/TalZlib.h"
#include "storage/TalZstd.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace
{

constexpr std::uint32_t BlockSize = 512;
// In each block of an old GNU sparse map: whether another block follows.
constexpr std::uint32_t SparseExtendedOffset = 504;

std::uint64_t BlocksFor(std::uint64_t bytes)
{
    return bytes / BlockSize + (bytes % BlockSize != 0 ? 1 : 0);
}

// A numeric header field: octal text after leading blanks, ending at the
// first character that is no octal digit (a field that starts with NULs is
// 0, as GNU tar reads it), or the base-256 form GNU tar writes for values the
// octal text cannot hold (sizes from 8 GiB on). Gives the low 64 bits of the
// value in two's complement; negative tells a base-256 value below zero.
std::uint64_t ParseNumber(const unsigned char* field, std::size_t length, bool& negative)
{
    negative = false;
    if (field[0] & 0x80)
    {
        negative = field[0] == 0xFF;
        std::uint64_t value = negative ? ~std::uint64_t{0} : (field[0] & 0x7F);
        for (std::size_t i = 1; i < length; ++i)
        {
            if (!negative && (value >> 56) != 0)
                return ~std::uint64_t{0};
            value = (value << 8) | field[i];
        }
        return value;
    }
    std::size_t i = 0;
    while (i < length && (field[i] == ' ' || field[i] == '\t'))
        ++i;
    std::uint64_t value = 0;
    while (i < length && field[i] >= '0' && field[i] <= '7')
        value = value * 8 + (field[i++] - '0');
    return value;
}

std::string_view FieldText(const unsigned char* field, std::size_t length)
{
    const auto* text = reinterpret_cast<const char*>(field);
    return {text, static_cast<std::size_t>(std::find(text, text + length, '\0') - text)};
}

// The sum of the header's bytes with its checksum field taken as blanks;
// old programs summed signed characters, so both sums are accepted.
bool HasValidChecksum(const unsigned char* block)
{
    bool negative = false;
    const std::uint64_t stored = ParseNumber(block + 148, 8, negative);
    std::int64_t unsignedSum = 0;
    std::int64_t signedSum = 0;
    for (std::size_t i = 0; i < BlockSize; ++i)
    {
        const unsigned char c = (i >= 148 && i < 156) ? ' ' : block[i];
        unsignedSum += c;
        signedSum += static_cast<signed char>(c);
    }
    return !negative && (stored == static_cast<std::uint64_t>(unsignedSum) ||
                         static_cast<std::int64_t>(stored) == signedSum);
}

bool IsHeader(const unsigned char* block)
{
    const unsigned char* magic = block + 257;
    if (std::memcmp(magic, "ustar", 5) == 0 || std::memcmp(magic, "     ", 5) == 0)
        return true;
    // Old archives have no magic; their checksum tells a header from any
    // block that happens to hold zeros there.
    return std::memcmp(magic, "\0\0\0\0\0", 5) == 0 && HasValidChecksum(block);
}

bool HasNoData(char type)
{
    return type == '1' || type == '2' || type == '5' || type == '6' || type == 'V';
}

std::string LastComponentLower(const char* fileName)
{
    std::string name(TalArchivePath::LastComponent(fileName));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

} // namespace

TalUnTar::TalUnTar(const char* zlibPath, const char* bzip2Path)
{
    if (zlibPath != nullptr)
        _m_ZlibPath = zlibPath;
    if (bzip2Path != nullptr)
        _m_Bzip2Path = bzip2Path;
}

TalUnTar::~TalUnTar()
{
    Close();
}

void TalUnTar::Close()
{
    _m_FileName.clear();
    _m_Comment.clear();
    _m_Entries.Clear();
    _m_DataToSkip = 0;
    _m_DataUse = DataUse::Skip;
    _m_SparseMapPending = false;
    _m_LongName.reset();
    _m_PaxLocal.Clear();
    _m_PaxGlobal.Clear();
    _m_Zlib.reset();
    _m_Bzip2.reset();
    _m_Decompressor.reset();
    _m_Buffer.reset();
    _m_Input.reset();
}

const std::string& TalUnTar::GetComment() const
{
    if (!_m_Input)
        throw TalException("[TalUnTar::GetComment] No valid archive found");
    return _m_Comment;
}

std::int32_t TalUnTar::GetAttributeCode(std::uint32_t attributes, std::int32_t kind)
{
    if (kind != 1 && kind != 2)
        return 10000;
    return 10000 + ((attributes & 0x20) ? 1000 : 0) + ((attributes & 0x04) ? 100 : 0) +
           ((attributes & 0x02) ? 10 : 0) + ((attributes & 0x01) ? 1 : 0);
}

bool TalUnTar::KindOfName(const char* fileName, Kind& kind)
{
    // The file's own name decides, not the folders it lies in; a match at
    // the very start (".tar") is a hidden file's name, not an extension.
    const std::string name = LastComponentLower(fileName);
    const auto has = [&name](const char* text) { return name.find(text, 1) != std::string::npos; };
    // Longer endings first where one holds another (".tlz4" holds ".tlz").
    if (has(".tar.gz") || has(".tgz"))
        kind = Gzip;
    else if (has(".tar.bz2") || has(".tbz2") || has(".tbz") || has(".tb2"))
        kind = Bzip2;
    else if (has(".tar.lz4") || has(".tlz4"))
        kind = Lz4;
    else if (has(".tar.xz") || has(".txz") || has(".tar.lzma") || has(".tlz") || has(".tar.lz"))
        kind = Xz;
    else if (has(".tar.zst") || has(".tzst"))
        kind = Zstd;
    else if (has(".tar"))
        kind = Plain;
    else
        return false;
    return true;
}

bool TalUnTar::Open(const char* fileName)
{
    if (fileName == nullptr)
        throw TalException("[TalUnTar::Open] FileName is null");
    Close();
    _m_Input = TalFileStream::OpenForReading(fileName);
    if (!_m_Input)
        return false;
    _m_FileName = fileName;
    std::transform(_m_FileName.begin(), _m_FileName.end(), _m_FileName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

    if (!KindOfName(fileName, _m_Kind))
    {
        Close();
        return false;
    }

    if (_m_Kind == Plain)
    {
        TalStreamReader reader(*_m_Input, _m_Input->GetSize());
        try
        {
            while (ParseFileHeader(reader))
            {
            }
        }
        catch (const TalException&)
        {
            // The error stands; the entries before the damage stay listed.
            _m_Entries.Finish();
            throw;
        }
    }
    else
    {
        _m_Buffer = std::make_unique<TalTarChunkStream>(&TalUnTar::ParseChunkOf, this);
        try
        {
            if (_m_Kind == Gzip)
                _m_Zlib = std::make_unique<TalZlib>(_m_ZlibPath ? _m_ZlibPath->c_str() : nullptr);
            else if (_m_Kind == Bzip2)
                _m_Bzip2 =
                    std::make_unique<TalBzip2>(_m_Bzip2Path ? _m_Bzip2Path->c_str() : nullptr);
            else if (_m_Kind == Xz)
                _m_Decompressor = std::make_unique<TalXz>();
            else if (_m_Kind == Zstd)
                _m_Decompressor = std::make_unique<TalZstd>();
            else
                _m_Decompressor = std::make_unique<TalLz4>();
        }
        catch (const TalException&)
        {
            Close();
            return false;
        }
        try
        {
            if (_m_Zlib)
                _m_Zlib->DecompressStream(_m_Input.get(), _m_Buffer.get(), &TalUnTar::ZlibChunk,
                                          this);
            else if (_m_Bzip2)
                _m_Bzip2->DecompressStream(_m_Input.get(), _m_Buffer.get(), &TalUnTar::Bzip2Chunk,
                                           this);
            else
                _m_Decompressor->DecompressStream(_m_Input.get(), _m_Buffer.get(),
                                                  &TalUnTar::DecompressorChunk, this);
        }
        catch (const TalException&)
        {
            // The error stands (a wrong check value at the end, junk after the
            // stream); the entries in what was decoded before it stay listed.
            _m_Buffer->Parse();
            _m_Buffer->Clear();
            _m_Entries.Finish();
            throw;
        }
        // Nothing of the archive is needed any more.
        _m_Buffer->Clear();
    }
    _m_Entries.Finish();
    return true;
}

int TalUnTar::ZlibChunk(TalZlib*, void* owner)
{
    return static_cast<TalUnTar*>(owner)->_m_Buffer->Parse() ? 1 : 0;
}

int TalUnTar::Bzip2Chunk(TalBzip2*, void* owner)
{
    return static_cast<TalUnTar*>(owner)->_m_Buffer->Parse() ? 1 : 0;
}

int TalUnTar::DecompressorChunk(TalDecompressor*, void* owner)
{
    return static_cast<TalUnTar*>(owner)->_m_Buffer->Parse() ? 1 : 0;
}

bool TalUnTar::ParseChunkOf(void* owner)
{
    return static_cast<TalUnTar*>(owner)->ParseChunk();
}

bool TalUnTar::ParseChunk()
{
    TalTarChunkStream& buffer = *_m_Buffer;
    std::uint32_t position = 0;
    bool needMore = false;
    while (!needMore)
        if (!ParseMemoryHeader(position, needMore))
            return true;
    // Keep only what was not parsed; the next output is appended after it.
    const auto size = static_cast<std::uint32_t>(buffer.GetSize());
    const std::uint32_t kept = size - position;
    if (position > 0)
    {
        auto* data = static_cast<unsigned char*>(buffer.GetMemory());
        std::memmove(data, data + position, kept);
        // The room stays for the next output: giving it back and taking it
        // again costs a page fault for every page of every chunk.
        buffer.Truncate(kept);
    }
    buffer.SetPosition(kept);
    return false;
}

bool TalUnTar::ParseMemoryHeader(std::uint32_t& position, bool& needMore)
{
    const auto* data = static_cast<const unsigned char*>(_m_Buffer->GetMemory());
    const auto size = static_cast<std::uint32_t>(_m_Buffer->GetSize());
    while (_m_SparseMapPending)
    {
        if (size - position < BlockSize)
        {
            needMore = true;
            return true;
        }
        _m_SparseMapPending = data[position + SparseExtendedOffset] != 0;
        position += BlockSize;
    }
    if (_m_DataToSkip > 0)
    {
        const std::uint32_t held = size - position;
        // Compared in blocks: a lying size field must not overflow.
        const std::uint64_t blocks = BlocksFor(_m_DataToSkip);
        if (blocks + 1 > held / BlockSize)
        {
            // A special header's data is kept whole until it can be read.
            const std::uint64_t dropBlocks = _m_DataUse != DataUse::Skip ? 0 : held / BlockSize;
            if (dropBlocks > 1)
            {
                const std::uint64_t dropped = (dropBlocks - 1) * BlockSize;
                position += static_cast<std::uint32_t>(dropped);
                _m_DataToSkip -= dropped;
            }
            needMore = true;
            return true;
        }
        ReadExtension(data + position, _m_DataToSkip);
        position += static_cast<std::uint32_t>(blocks * BlockSize);
        _m_DataToSkip = 0;
    }
    if (size - position < BlockSize)
    {
        needMore = true;
        return true;
    }
    const unsigned char* block = data + position;
    position += BlockSize;
    return ParseHeaderBlock(block);
}

bool TalUnTar::ParseFileHeader(TalStreamReader& reader)
{
    unsigned char block[BlockSize] = {};
    while (_m_SparseMapPending)
    {
        // Past the end the block stays zero, which ends the map.
        std::memset(block, 0, BlockSize);
        reader.Read(block, BlockSize);
        _m_SparseMapPending = block[SparseExtendedOffset] != 0;
    }
    if (_m_DataToSkip > 0)
    {
        const std::uint64_t blocks = BlocksFor(_m_DataToSkip);
        const std::int64_t position = reader.GetPosition();
        const auto room = static_cast<std::uint64_t>(reader.GetSize() - position);
        if (blocks > room / BlockSize)
        {
            // Let the stream report the data that runs past the end, as a seek would.
            const std::uint64_t farthest = static_cast<std::uint64_t>(INT64_MAX - position);
            _m_Input->SetPosition(position);
            _m_Input->Seek(
                1, static_cast<std::int64_t>(std::min(blocks, farthest / BlockSize) * BlockSize));
        }
        if (_m_DataUse != DataUse::Skip)
        {
            std::uint32_t available = 0;
            const unsigned char* data =
                reader.Peek(static_cast<std::uint32_t>(_m_DataToSkip), available);
            ReadExtension(data, available);
        }
        reader.Skip(blocks * BlockSize);
        _m_DataToSkip = 0;
    }
    std::memset(block, 0, BlockSize);
    reader.Read(block, BlockSize); // past the end the block stays zero: the end of the archive
    return ParseHeaderBlock(block);
}

void TalUnTar::ReadExtension(const unsigned char* data, std::uint64_t length)
{
    switch (_m_DataUse)
    {
    case DataUse::Skip:
        break;
    case DataUse::LongName:
        _m_LongName = std::string(FieldText(data, static_cast<std::size_t>(length)));
        break;
    case DataUse::PaxLocal:
        _m_PaxLocal.Read(data, length);
        break;
    case DataUse::PaxGlobal:
        _m_PaxGlobal.Read(data, length);
        break;
    }
    _m_DataUse = DataUse::Skip;
}

bool TalUnTar::ParseHeaderBlock(const unsigned char* block)
{
    if (block[0] == 0)
        return false;
    if (!IsHeader(block))
        return false;
    const unsigned char* magic = block + 257;
    const bool posix = std::memcmp(magic, "ustar\0", 6) == 0;
    const char type = static_cast<char>(block[156]);

    bool negative = false;
    std::uint64_t size = ParseNumber(block + 124, 12, negative);
    if (negative)
        size = 0;

    // Long names ("L"; a long link target "K" is not listed), extended
    // headers ("X" is the one of Solaris tar) and Solaris ACLs ("A") describe
    // the entries after them and are no entries themselves; neither is a GNU
    // volume label ("V").
    const DataUse use = type == 'L'                  ? DataUse::LongName
                        : type == 'x' || type == 'X' ? DataUse::PaxLocal
                        : type == 'g'                ? DataUse::PaxGlobal
                                                     : DataUse::Skip;
    if (use != DataUse::Skip || type == 'K' || type == 'A' || type == 'V')
    {
        _m_DataToSkip = HasNoData(type) ? 0 : size;
        _m_DataUse = size > 0 && size <= MaxExtensionSize ? use : DataUse::Skip;
        return true;
    }

    TalTarExtendedHeader pax = std::move(_m_PaxLocal);
    _m_PaxLocal.Clear();
    std::optional<std::string> longName = std::move(_m_LongName);
    _m_LongName.reset();
    if (longName && !pax.Path)
        pax.Path = std::move(longName);
    pax.FillFrom(_m_PaxGlobal);

    std::string name;
    if (pax.SparseName)
        name = *pax.SparseName;
    else if (pax.Path)
        name = *pax.Path;
    else
    {
        name = FieldText(block, 100);
        // POSIX ustar headers keep the front of a long name in the prefix field;
        // GNU headers ("ustar  ") use that room for other fields.
        if (posix)
        {
            const std::string_view prefix = FieldText(block + 345, 155);
            if (!prefix.empty())
                name = std::string(prefix) + TalPathDelimiter + name;
        }
    }

    if (pax.Size)
        size = *pax.Size;
    std::uint64_t listedSize = size;
    if (pax.SparseSize)
        listedSize = *pax.SparseSize;
    else if (type == 'S' && !posix)
    {
        // An old GNU sparse file: the data holds only its non-empty parts.
        listedSize = ParseNumber(block + 483, 12, negative);
        if (negative)
            listedSize = 0;
        _m_SparseMapPending = block[482] != 0;
    }
    std::uint32_t modified = static_cast<std::uint32_t>(ParseNumber(block + 136, 12, negative));
    if (pax.ModifiedTime)
        modified = static_cast<std::uint32_t>(*pax.ModifiedTime);

    // Old archives mark folders only by the final separator.
    const bool isFolder = type == '5' || (!name.empty() && name.back() == TalPathDelimiter);
    if (!name.empty() && name.back() == TalPathDelimiter)
        name.pop_back();
    TalArchiveEntry& entry = _m_Entries.Add(name, isFolder);
    entry.AttributeKind = 1;
    entry.DateTime = modified;
    if (isFolder)
    {
        entry.Size = 0;
        entry.Attributes = TalArchiveEntry::FolderAttribute;
    }
    else
    {
        entry.Size = listedSize;
        entry.Attributes = TalArchiveEntry::ArchiveAttribute;
    }

    _m_DataToSkip = HasNoData(type) ? 0 : size;
    _m_DataUse = DataUse::Skip;
    return true;
}
