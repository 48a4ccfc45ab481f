/*
 * Reads the folder tree of an ISO 9660 image into a flat array of entries. Open scans the volume
 * descriptors from sector 16 and uses the Joliet descriptor when UsingJoliet holds, otherwise the
 * primary one. It reads that descriptor's path table to create every folder with parent links by
 * index, then walks the directory records from the root, filling those folders by name and adding
 * files and deeper folders. An entry's Id is its index in _m_Entries, which GetFileList hands out,
 * and _m_Records owns the entries. Open calls Close first, so every Open starts from nothing.
 */
#include "archives/TalIso9660.h"

#include "archives/ISO9660Directory.h"
#include "archives/ISO9660File.h"
#include "archives/TalStreamReader.h"
#include "platform/TalPathDelimiter.h"
#include "storage/TalException.h"
#include "storage/TalFileStream.h"

#include <cstring>
#include <unordered_map>

using TALISO9660::FileSystemRecord;
using TALISO9660::ISO9660Directory;
using TALISO9660::ISO9660File;

namespace
{

// The scan gives up after sector 255 unless it meets the terminator type 255 first.
constexpr std::int64_t FirstDescriptorSector = 16;
constexpr std::int64_t LastDescriptorSector = 255;
// The fixed part of a directory record; the name starts at byte 33.
constexpr std::uint32_t MinimumRecordLength = 33;
constexpr std::uint8_t FolderFlag = 0x02;
constexpr std::uint8_t MoreExtentsFlag = 0x80;

// ISO 9660 numeric fields are recorded in both byte orders; these helpers read the little-endian
// copy.
std::uint16_t Le16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Le32(const unsigned char* p)
{
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

// Writes one code point as 1 to 4 UTF-8 bytes; for example, U+00E9 gives 0xC3 0xA9.
void AppendUtf8(std::string& text, std::uint32_t code)
{
    if (code < 0x80)
        text += static_cast<char>(code);
    else if (code < 0x800)
    {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Big-endian UTF-16 to UTF-8, ending at a zero unit; a lone surrogate
// becomes U+FFFD.
std::string Utf16BeToUtf8(const unsigned char* bytes, std::size_t count)
{
    std::string text;
    // Stepping while i + 1 < count drops a trailing odd byte.
    for (std::size_t i = 0; i + 1 < count; i += 2)
    {
        std::uint32_t unit = (std::uint32_t{bytes[i]} << 8) | bytes[i + 1];
        if (unit == 0)
            break;
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < count)
        {
            const std::uint32_t low = (std::uint32_t{bytes[i + 2]} << 8) | bytes[i + 3];
            if (low >= 0xDC00 && low < 0xE000)
            {
                // A high unit followed by a low unit forms one code point: D83D DE00 gives 0x10000
                // + (0x3D << 10) + 0x200 = U+1F600.
                AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A high surrogate without a valid low partner, or a lone low one, becomes U+FFFD. The
        // unit after it is then read on its own.
        if (unit >= 0xD800 && unit < 0xE000)
            unit = 0xFFFD;
        AppendUtf8(text, unit);
    }
    return text;
}

// Drops every pair of adjacent blanks and a single blank left at the end:
// identifiers are padded with blanks to their field's length.
std::string CompressBlanks(const std::string& text)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // "CD  ROM " loses its blank pair and then its last blank, giving "CDROM". A run of three
        // blanks leaves one.
        if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ')
        {
            ++i;
            continue;
        }
        result += text[i];
    }
    if (!result.empty() && result.back() == ' ')
        result.pop_back();
    return result;
}

// A start past the end gives an empty piece instead of an exception, so a short date text still
// formats.
std::string Cut(const std::string& text, std::size_t from, std::size_t count)
{
    return from < text.size() ? text.substr(from, count) : std::string();
}

} // namespace

struct TalIso9660::DirectoryRecord
{
    std::uint32_t Location = 0;
    std::uint32_t Size = 0;
    // Points into the descriptor or into a local copy in ReadFolder, so it is read only while that
    // record is being filled.
    const unsigned char* Date = nullptr; // six bytes: years since 1900, month, day, h, m, s
    std::uint8_t Flags = 0;
    std::string Name;
};

TalIso9660::TalIso9660() = default;

TalIso9660::~TalIso9660()
{
    Close();
}

void TalIso9660::Close()
{
    _m_Stream.reset();
    _m_PrimaryDescriptor.reset();
    _m_JolietDescriptor.reset();
    _m_Entries.clear();
    _m_Records.clear();
    _m_ReadExtents.clear();
    _m_EntryCount = 0;
    _m_HasJoliet = false;
    _m_Bootable = false;
    _m_FileName.clear();
    _m_Comment.clear();
}

const TalIso9660::Descriptor& TalIso9660::DescriptorInUse() const
{
    // The chosen descriptor must exist. GetComment and Open test the primary one before calling
    // this.
    return UsingJoliet() ? *_m_JolietDescriptor : *_m_PrimaryDescriptor;
}

std::string TalIso9660::MakeName(const unsigned char* bytes, std::size_t count) const
{
    // The single bytes 0 and 1 are the identifiers a folder uses for itself and for its parent.
    if (count == 1 && bytes[0] == 0)
        return ".";
    if (count == 1 && bytes[0] == 1)
        return "..";
    std::string name;
    // A Joliet name is decoded as UTF-16 only when its byte count is even; an odd count is read as
    // plain bytes.
    if (UsingJoliet() && count % 2 == 0)
        name = Utf16BeToUtf8(bytes, count);
    else
    {
        name.assign(reinterpret_cast<const char*>(bytes), count);
        // The plain name ends at its first zero byte.
        name.resize(std::strlen(name.c_str()));
    }
    // "FILE.TXT;1" loses its version and becomes "FILE.TXT". "README.;1" becomes "README." here,
    // and the next step drops the dot to give "README".
    if (name.find(';', 1) != std::string::npos)
        name.resize(name.find(';'));
    if (name.size() > 0 && name.back() == '.' && name != "." && name != "..")
        name.pop_back();
    return name;
}

std::string TalIso9660::MakeIdentifier(const unsigned char* bytes, std::size_t count,
                                       bool joliet) const
{
    std::string text;
    if (joliet)
        text = Utf16BeToUtf8(bytes, count);
    else
    {
        text.assign(reinterpret_cast<const char*>(bytes), count);
        text.resize(std::strlen(text.c_str()));
    }
    // Joliet identifiers also lose their blank padding.
    return CompressBlanks(text);
}

FileSystemRecord& TalIso9660::AddRecord(std::unique_ptr<FileSystemRecord> record)
{
    // Ids follow the order of adding, so each Id equals the entry's index in _m_Entries, and the
    // first path-table record gets 0.
    record->Id = _m_EntryCount++;
    FileSystemRecord& added = *record;
    _m_Entries.push_back(record.get());
    _m_Records.push_back(std::move(record));
    return added;
}

bool TalIso9660::Open(const char* fileName)
{
    if (fileName == nullptr)
        throw TalException("[TalIso9660::Open] FileName is null");
    Close();
    // The descriptors are read in 2048-byte sectors before the image's own block size is known.
    _m_BlockSize = 2048;
    _m_FileName = fileName;
    _m_Stream = TalFileStream::OpenForReading(fileName);
    if (!_m_Stream)
        return false;

    const std::int64_t fileSize = _m_Stream->GetSize();
    // A file shorter than 17 blocks cannot hold sector 16, where the first descriptor lies.
    if (fileSize < 17 * std::int64_t{_m_BlockSize})
        return false;

    Descriptor sector;
    for (std::int64_t number = FirstDescriptorSector; number <= LastDescriptorSector; ++number)
    {
        _m_Stream->SetPosition(number * _m_BlockSize);
        if (_m_Stream->Read(sector.data(), _m_BlockSize) != _m_BlockSize)
            return false;
        // A sector without the "CD001" mark is skipped, not taken as the end.
        if (std::memcmp(sector.data() + 1, "CD001", 5) != 0)
            continue;
        const std::uint8_t type = sector[0];
        if (type == 255)
            break;
        // Type 0 marks a boot record, 1 the primary descriptor and 2 the one stored as Joliet. A
        // later descriptor of the same type replaces an earlier one.
        if (type == 0)
            _m_Bootable = true;
        else if (type == 1)
            _m_PrimaryDescriptor = std::make_unique<Descriptor>(sector);
        else if (type == 2)
        {
            _m_JolietDescriptor = std::make_unique<Descriptor>(sector);
            _m_HasJoliet = true;
        }
    }
    // Without a primary descriptor the image is refused, even when a Joliet one was found.
    if (!_m_PrimaryDescriptor)
        return false;

    const Descriptor& descriptor = DescriptorInUse();
    // In the descriptor, the block size is at 128, the path-table size at 132, its location at 140
    // and the root record at 156.
    _m_BlockSize = Le16(descriptor.data() + 128);
    // Sizes that are not a power of two from 512 on are no ISO 9660 block
    // size; 0 would keep the folder walk from moving.
    if (_m_BlockSize < 512 || (_m_BlockSize & (_m_BlockSize - 1)) != 0)
        return false;
    const std::uint32_t pathTableSize = Le32(descriptor.data() + 132);
    const std::uint32_t pathTableLocation = Le32(descriptor.data() + 140);
    if (!ReadPathTable(pathTableLocation, pathTableSize, fileSize))
        return false;
    // An empty path table leaves no root entry, and the walk below needs one.
    if (_m_EntryCount == 0)
        return false;

    DirectoryRecord root;
    const unsigned char* rootRecord = descriptor.data() + 156;
    root.Location = Le32(rootRecord + 2);
    root.Size = Le32(rootRecord + 10);
    root.Date = rootRecord + 18;
    root.Flags = rootRecord[25];
    FileSystemRecord& rootEntry = *_m_Entries[0];
    // FillRecord would take the root record's empty name, so the separator name given in
    // ReadPathTable is saved and put back.
    const std::string rootName = rootEntry.GetName();
    FillRecord(rootEntry, root, "");
    rootEntry.SetName(rootName);

    // Each path-table folder becomes the child of the folder its parent number names.
    for (FileSystemRecord* entry : _m_Entries)
    {
        // The root is its own parent (ParentId 0, Id 0), so it is skipped, as is any number
        // outside the entries.
        const std::int32_t parent = entry->ParentId;
        if (parent < 0 || parent >= _m_EntryCount || parent == entry->Id)
            continue;
        // Every entry here came from the path table, so each one is an ISO9660Directory and the
        // casts hold.
        auto* folder = static_cast<ISO9660Directory*>(_m_Entries[static_cast<std::size_t>(parent)]);
        folder->Children.push_back(entry);
        static_cast<ISO9660Directory*>(entry)->Parent = folder;
    }

    if (!_m_Entries[0]->IsDirectory())
        return false;
    TalStreamReader reader(*_m_Stream, fileSize);
    // The walk starts at the root with an empty path and depth 0. Its result is the result of
    // Open.
    return ReadFolder(reader, static_cast<ISO9660Directory&>(*_m_Entries[0]), "", 0);
}

bool TalIso9660::ReadPathTable(std::uint32_t location, std::uint32_t size, std::int64_t fileSize)
{
    // The bound is checked against what is left after start, so start + size cannot overflow.
    const std::int64_t start = std::int64_t{location} * _m_BlockSize;
    if (start > fileSize || size > fileSize - start)
        return false;
    std::vector<unsigned char> table(size);
    _m_Stream->SetPosition(start);
    std::uint32_t done = 0;
    while (done < size)
    {
        // Read takes a 32-bit count, so the table is read in pieces of at most 2^30 bytes.
        const std::int32_t chunk =
            static_cast<std::int32_t>(std::min<std::uint32_t>(size - done, 1u << 30));
        const std::int32_t n = _m_Stream->Read(table.data() + done, chunk);
        if (n <= 0)
            return false;
        done += static_cast<std::uint32_t>(n);
    }

    std::uint32_t offset = 0;
    std::uint32_t number = 0;
    while (offset < size)
    {
        // Each record has an 8-byte header: name length at 0, extent location at 2, parent number
        // at 6, then the name.
        if (size - offset < 8)
            break;
        const unsigned char* record = table.data() + offset;
        const std::uint8_t nameLength = record[0];
        if (std::uint32_t{nameLength} > size - offset - 8)
            break;
        // Every folder has a name, and its parent comes before it (the root
        // is its own parent): the table is damaged from a record that breaks
        // this, and what follows would be folders without a parent.
        ++number;
        const std::uint16_t parentNumber = Le16(record + 6);
        // Record 1 may name itself as parent. A third record naming parent 4, or itself, stops the
        // table there.
        if (nameLength == 0 || parentNumber < 1 || parentNumber > number ||
            (parentNumber == number && number != 1))
            break;
        const std::string name = MakeName(record + 8, nameLength);
        auto folder = std::make_unique<ISO9660Directory>();
        folder->Location = Le32(record + 2);
        // Parent numbers count from 1, so subtracting one gives the parent's index among the
        // records.
        folder->ParentId = static_cast<std::int32_t>(Le16(record + 6)) - 1;
        // Only the first record's "." becomes the root, named by the host separator.
        if (name == "." && _m_EntryCount == 0)
        {
            folder->SetName(std::string(1, TalPathDelimiter));
            AddRecord(std::move(folder));
        }
        else if (name != "." && name != "..")
        {
            folder->SetName(name);
            AddRecord(std::move(folder));
        }
        // Records are padded to an even length: a 5-byte name takes 8 + 5 + 1 = 14 bytes.
        offset += 8 + nameLength + (nameLength % 2);
    }
    return true;
}

void TalIso9660::FillRecord(FileSystemRecord& record, const DirectoryRecord& source,
                            const std::string& path)
{
    // The first fill wins. A later record for the same entry, such as a further extent, changes
    // neither its name, location nor date.
    if (record.Filled)
        return;
    if (record.IsDirectory())
    {
        record.SetName(source.Name);
        record.SetPath(path);
    }
    else
    {
        // Split like the other readers' files: ".hidden" keeps its whole name.
        const std::size_t dot = source.Name.rfind('.');
        if (dot == std::string::npos || dot == 0)
        {
            record.SetName(source.Name);
            record.SetExt("");
        }
        else
        {
            record.SetName(source.Name.substr(0, dot));
            record.SetExt(source.Name.substr(dot + 1));
        }
        static_cast<ISO9660File&>(record).MoreExtents = (source.Flags & MoreExtentsFlag) != 0;
    }
    record.Location = source.Location;
    record.Size = source.Size;
    // The first date byte counts years from 1900, and the others hold month, day, hour, minute and
    // second.
    record.Year = static_cast<std::uint16_t>(1900 + source.Date[0]);
    record.Month = source.Date[1];
    record.Day = source.Date[2];
    record.Hour = source.Date[3];
    record.Minute = source.Date[4];
    record.Second = source.Date[5];
    record.Attributes = 10000;
    record.Filled = true;
}

bool TalIso9660::ReadFolder(TalStreamReader& reader, ISO9660Directory& folder,
                            const std::string& path, int depth)
{
    // Too deep a level, too long a path or an extent already read ends only this folder. Two
    // folders that share one location are therefore read once.
    if (depth > MaxFolderDepth || path.size() > MaxPathLength ||
        !_m_ReadExtents.insert(folder.Location).second)
        return true;
    const std::int64_t start = std::int64_t{folder.Location} * _m_BlockSize;
    const std::uint32_t size = static_cast<std::uint32_t>(folder.Size);
    // A folder extent that runs past the image fails the whole Open.
    if (start > reader.GetSize() || size > reader.GetSize() - start)
        return false;

    // Children met first in the path table or in an earlier record are reused by name.
    std::unordered_map<std::string, FileSystemRecord*> byName;
    // Folders attached from the path table are keyed by name, so their directory records fill them
    // instead of adding duplicates.
    for (FileSystemRecord* child : folder.Children)
        byName.emplace(child->GetName(), child);

    const std::uint32_t blockSize = static_cast<std::uint32_t>(_m_BlockSize);
    std::uint32_t offset = 0;
    while (offset < size)
    {
        reader.SetPosition(start + offset);
        std::uint32_t available = 0;
        const unsigned char* bytes = reader.Peek(1, available);
        if (available < 1)
            return false;
        const std::uint8_t length = bytes[0];
        // A zero length ends the block's records; so does a record too short
        // to hold its own name.
        if (length < MinimumRecordLength + 1 || length > size - offset)
        {
            if (length != 0 && length > size - offset)
                break;
            offset = (offset / blockSize + 1) * blockSize;
            continue;
        }
        bytes = reader.Peek(length, available);
        if (available < length)
            return false;
        const std::uint8_t nameLength = bytes[32];
        // A name that would run past its record also skips the rest of the block.
        if (MinimumRecordLength + nameLength > length)
        {
            offset = (offset / blockSize + 1) * blockSize;
            continue;
        }
        offset += length;

        DirectoryRecord record;
        record.Location = Le32(bytes + 2);
        record.Size = Le32(bytes + 10);
        record.Flags = bytes[25];
        // record.Date points at this local copy, which lasts until the next turn of the loop;
        // FillRecord reads it before then.
        std::array<unsigned char, 6> date;
        std::memcpy(date.data(), bytes + 18, date.size());
        record.Date = date.data();
        record.Name = MakeName(bytes + 33, nameLength);
        if (record.Name == "." || record.Name == "..")
            continue;

        FileSystemRecord* entry = nullptr;
        const auto found = byName.find(record.Name);
        if (found != byName.end())
        {
            entry = found->second;
            // The further extents of a file larger than one extent can hold.
            if (!entry->IsDirectory() && entry->Filled)
            {
                auto& file = static_cast<ISO9660File&>(*entry);
                if (file.MoreExtents)
                {
                    file.Size += record.Size;
                    file.MoreExtents = (record.Flags & MoreExtentsFlag) != 0;
                }
            }
        }
        else
        {
            std::unique_ptr<FileSystemRecord> created;
            // The folder flag chooses between a folder entry and a file entry.
            if (record.Flags & FolderFlag)
            {
                auto child = std::make_unique<ISO9660Directory>();
                child->Parent = &folder;
                created = std::move(child);
            }
            else
                created = std::make_unique<ISO9660File>();
            created->ParentId = folder.Id;
            entry = &AddRecord(std::move(created));
            folder.Children.push_back(entry);
            byName.emplace(record.Name, entry);
        }
        FillRecord(*entry, record, path);

        // The walk goes down only when the entry is a folder and this record also carries the
        // folder flag. A failure below fails this folder too.
        if (entry->IsDirectory() && (record.Flags & FolderFlag))
        {
            if (!ReadFolder(reader, static_cast<ISO9660Directory&>(*entry),
                            path + record.Name + TalPathDelimiter, depth + 1))
                return false;
        }
    }
    return true;
}

// With no entries it returns null and leaves count unchanged. The array stays valid until Close or
// the next Open.
TALISO9660::FileSystemRecord* const* TalIso9660::GetFileList(std::int32_t& count)
{
    if (_m_EntryCount == 0)
        return nullptr;
    count = _m_EntryCount;
    return _m_Entries.data();
}

const std::string& TalIso9660::GetComment()
{
    // The text is rebuilt on every call into a member, so the returned reference stays valid until
    // the next call or Close.
    _m_Comment.clear();
    if (!_m_PrimaryDescriptor)
        return _m_Comment;
    const Descriptor& descriptor = DescriptorInUse();
    const bool joliet = UsingJoliet();
    struct Field
    {
        const char* Label;
        std::size_t Offset;
        std::size_t Length;
    };
    // Offsets and lengths of the identifier fields in the descriptor. Empty ones are left out of
    // the text.
    static constexpr Field fields[] = {
        {"System Identifier: ", 8, 32},           {"Volume Identifier: ", 40, 32},
        {"Volume Set Identifier: ", 190, 128},    {"Publisher Identifier: ", 318, 128},
        {"Data Preparer Identifier: ", 446, 128}, {"Application Identifier: ", 574, 128},
    };
    for (const Field& field : fields)
    {
        const std::string text =
            MakeIdentifier(descriptor.data() + field.Offset, field.Length, joliet);
        if (!text.empty())
            _m_Comment += field.Label + text + "\n";
    }
    // The creation digits are cut 4-2-2 and 2:2:2 into year-month-day hour:minute:second. This
    // field is always read as plain bytes, even from the Joliet descriptor.
    const std::string created = MakeIdentifier(descriptor.data() + 813, 18, false);
    if (!created.empty())
        _m_Comment += "Created on: " + Cut(created, 0, 4) + "-" + Cut(created, 4, 2) + "-" +
                      Cut(created, 6, 2) + " " + Cut(created, 8, 2) + ":" + Cut(created, 10, 2) +
                      ":" + Cut(created, 12, 2) + "\n";
    // The bootable line is the only one without a final newline.
    if (_m_Bootable)
        _m_Comment += "Image is bootable.";
    return _m_Comment;
}
