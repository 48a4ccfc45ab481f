#pragma once

#include <cstdint>
#include <optional>
#include <string>

class TalSQLiteDatabase;

// What lets the walk of TalVolumeScanner rewrite an existing volume instead
// of adding one (TalRecordedVolume): the volume's old tables are set aside,
// the walk writes new ones as an import does, and a file found unchanged has
// its row, thumbnail and archive entries copied instead of being described.
class TalScanReuse
{
  public:
    virtual ~TalScanReuse() = default;

    virtual std::int32_t GetVolumeId() const = 0;
    // Inside the import's transaction, before the volume's tables are made:
    // reads and sets aside the old tables and rewrites the Volumes row for
    // the walked folder (path ending in the separator).
    virtual void BeginVolume(TalSQLiteDatabase* catalog, const std::string& path, std::int32_t type,
                             std::uint32_t serial) = 0;
    // The comment the folder at that full path had; nullopt for NULL.
    virtual std::optional<std::string> FolderComment(const std::string& fullPath) const = 0;
    // What an unchanged file keeps of its old row.
    struct KeptFile
    {
        std::int32_t OldId = 0;
        std::int32_t FileType = 0;
        // The description's bytes, null for NULL; valid until the next call.
        const std::string* Comment = nullptr;
        bool CommentIsText = false; // else a blob, as the describers store it
    };
    // The old row of a file whose path, size and last-write time are
    // unchanged; nullopt for a new or changed file (which is then described).
    // The walk writes the kept file's row with its own insert.
    virtual std::optional<KeptFile> UnchangedFile(const std::string& fullPath, std::int64_t size,
                                                  double lastWriteTime) = 0;
    // Copies the thumbnail and archive entries of the old row to the new one.
    virtual void FileCopied(std::int32_t oldId, std::int32_t newId) = 0;
    // After the walk, before the commit: drops what was set aside.
    virtual void FinishVolume() = 0;
    // Frees the prepared statements; also after a failure.
    virtual void EndVolume() = 0;
};
