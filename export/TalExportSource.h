#pragma once

#include "export/TalExportEntry.h"
#include "export/TalExportFile.h"
#include "export/TalExportFolder.h"
#include "export/TalExportOptions.h"
#include "storage/TalZlib.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TalSQLiteDatabase;
class TalSQLiteQuery;

// The catalog rows of one export: the volume, its folders level by level,
// the files of a folder, thumbnails and archive entries, read with the
// export's own statements, and the column values as every format writes
// them. Every failure raises TalException.
class TalExportSource
{
  public:
    TalExportSource(TalSQLiteDatabase* catalog, std::int32_t volumeId,
                    const TalExportOptions& options, std::string dateTimeFormat);
    ~TalExportSource();
    TalExportSource(const TalExportSource&) = delete;
    TalExportSource& operator=(const TalExportSource&) = delete;

    std::int32_t VolumeId() const { return _m_VolumeId; }

    std::string CatalogName();
    // The volume's Name, Type and Path; raises when the volume has no row.
    struct Volume
    {
        std::string Name;
        std::int32_t Type = 0;
        std::string Path;
    };
    Volume ReadVolume();
    // A folder's full path: its Path and Name, without a separator at the end.
    // Raises when the folder has no row.
    std::string FolderFullPath(std::int32_t folderId);
    // The full path of a folder ending in the separator; the volume's Path for 0.
    std::string BasePath(std::int32_t folderId);
    // The same for a folder row already read: its Path and Name and the separator.
    static std::string BasePathOf(const TalExportFolder& folder);

    std::vector<TalExportFolder> SubFolders(std::int32_t folderId);
    // Calls each with the files of a folder in name order until it returns false.
    // Not to be called again from inside each.
    void ForEachFile(std::int32_t folderId, const std::function<bool(const TalExportFile&)>& each);
    // The thumbnail of a file: its DataType and the stored (compressed) Data.
    struct Thumbnail
    {
        std::int32_t DataType = 0;
        std::string Data;
    };
    Thumbnail ReadThumbnail(std::int32_t fileId);
    bool HasArchiveEntries(std::int32_t archiveId);
    std::vector<TalExportEntry> ArchiveLevel(std::int32_t archiveId, std::int32_t parentId);

    // The description of a file, decompressed up to its zero byte, its line
    // breaks replaced when the options say so; empty without one.
    std::string CommentText(const std::string& blob);
    // A whole decompressed blob (a thumbnail picture).
    std::string Decompress(const std::string& blob);

    std::string DateText(double value) const;
    static std::string SizeText(std::int64_t size);
    static std::string AttributesText(std::int32_t code);

  private:
    // The statement of lines, prepared on first use and reset for each
    // folder, opened for parentId.
    TalSQLiteQuery& OpenFor(std::unique_ptr<TalSQLiteQuery>& query,
                            const std::vector<std::string>& lines, std::int32_t parentId);

    TalSQLiteDatabase* _m_Catalog;
    std::int32_t _m_VolumeId;
    TalExportOptions _m_Options;
    std::string _m_DateTimeFormat;
    std::string _m_LineBreak;
    TalZlib _m_Zlib;
    std::unique_ptr<TalSQLiteQuery> _m_SubFolders;
    std::unique_ptr<TalSQLiteQuery> _m_Files;
};
