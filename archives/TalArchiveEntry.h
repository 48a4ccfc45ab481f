#pragma once

#include <cstdint>
#include <string_view>

// One entry of an archive listing, shared by the ZIP, TAR, RAR and libarchive readers.
// The reader that made it owns it; its texts point into storage of the same
// owner and stay valid until the reader's Close.
struct TalArchiveEntry
{
    TalArchiveEntry* Prev = nullptr;
    TalArchiveEntry* Next = nullptr;
    // Files: the last component without its extension; folders: the last component.
    std::string_view Name;
    // The folder part of the full name with its final separator; empty at the top level.
    std::string_view Path;
    // Files: the text after the last "." of the last component; folders: empty.
    std::string_view Ext;
    // Files: whether the last component has an extension, which is empty for
    // a name that ends in a dot ("report."); folders: false.
    bool HasExt = false;
    // The whole name inside the archive; a folder's without its final separator.
    std::string_view FullName;
    std::int32_t Id = 0;
    // The Id of the entry's folder, 0 at the top level.
    std::int32_t ParentId = 0;
    // ZIP and RAR: DOS time in the low 16 bits, DOS date in the high 16 bits.
    // TAR and the kinds of TalUnArchive: the modification time in Unix seconds.
    std::uint32_t DateTime = 0;
    std::uint64_t Size = 0;
    // The low byte holds DOS attributes; bit 0x10 marks a folder.
    std::uint32_t Attributes = 0;
    // ZIP, TAR and TalUnArchive: 1 (DOS attributes). RAR: the host-system code of the header.
    std::int32_t AttributeKind = 1;

    bool IsFolder() const { return (Attributes & FolderAttribute) != 0; }

    static constexpr std::uint32_t FolderAttribute = 0x10;
    static constexpr std::uint32_t ArchiveAttribute = 0x20;
};
