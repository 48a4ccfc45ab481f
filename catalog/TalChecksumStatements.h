#pragma once

#include <cstdint>
#include <string>

// The statements of the checksum table of a volume (TalChecksumTable) as the
// import, the update and the verify run them.
class TalChecksumStatements
{
  public:
    // The name an update gives the old table while it writes the new one.
    static std::string SetAsideName(std::int32_t volumeId);
    // Whether a table of that name exists: :Name.
    static std::string TableNamed();

    // :Id, :Value.
    static std::string Insert(std::int32_t volumeId);
    // The old table's value copied to the new file :Id from the old file
    // :OldId. One row of values rather than an insert from a select: a
    // statement that may write several rows keeps a statement journal, and
    // on a big volume that journal spills to a file.
    static std::string CopyFromSetAside(std::int32_t volumeId);
    static std::string SetAsideIds(std::int32_t volumeId);

    // The index keeps its name through a rename, and the new table needs it.
    static std::string DropValueIndex(std::int32_t volumeId);
    static std::string RenameToSetAside(std::int32_t volumeId);
    static std::string DropSetAside(std::int32_t volumeId);

    // What the verify compares: folders as Id, ParentId, Name; files as
    // ParentId, Name, Ext, Size, LastWriteTime and the checksum (NULL
    // without the table).
    static std::string RecordedFolders(std::int32_t volumeId);
    static std::string RecordedFiles(std::int32_t volumeId, bool checksums);
};
