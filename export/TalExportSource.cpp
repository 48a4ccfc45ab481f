/*
 * Reads one volume's catalog rows for an export and turns stored values into the texts the writers
 * put out. One-time statements are built from TalExportReads lines, opened and read once; the
 * subfolder and file statements are kept and reused for every folder, and reset after reading so
 * the walk can recurse. Comment and picture blobs are decompressed with one shared zlib object,
 * and comment line breaks are replaced by the break resolved once from the options in the
 * constructor.
 */
#include "export/TalExportSource.h"

#include "catalog/TalExportReads.h"
#include "core/AttributeCode.h"
#include "core/DateTimeValue.h"
#include "core/SizeText.h"
#include "platform/TalPathDelimiter.h"
#include "storage/TalException.h"
#include "storage/TalMemoryStream.h"
#include "storage/TalSQLiteQuery.h"

#include <climits>
#include <utility>

namespace
{
// A NULL field gives an empty string instead of building a std::string from a null pointer.
std::string Text(TalSQLiteQuery& query, std::int32_t column)
{
    const char* text = query.GetFieldAsString(column);
    return text != nullptr ? text : std::string();
}

// Copies size bytes from the field; a NULL field or a size of zero or less reads as empty, so
// callers test for no data with empty().
std::string Blob(TalSQLiteQuery& query, std::int32_t column)
{
    const void* data = query.GetFieldAsBlob(column);
    const std::int32_t size = query.GetFieldSize(column);
    if (data == nullptr || size <= 0)
        return {};
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// Builds a one-time statement from its lines and runs it; the caller then reads the first row or
// checks Eof.
void Open(TalSQLiteQuery& query, const TalCatalogStatements::Lines& lines)
{
    TalCatalogStatements::AddTo(query, lines);
    query.Open();
}

// Column numbers of a result, looked up once per statement rather than per row.
struct FolderColumns
{
    explicit FolderColumns(const TalSQLiteQuery& query)
        : Id(query.FieldIndex("Id")), Name(query.FieldIndex("Name")),
          Path(query.FieldIndex("Path")), CreationTime(query.FieldIndex("CreationTime")),
          LastAccessTime(query.FieldIndex("LastAccessTime")),
          LastWriteTime(query.FieldIndex("LastWriteTime")), Size(query.FieldIndex("Size")),
          Attributes(query.FieldIndex("Attributes"))
    {
    }
    std::int32_t Id, Name, Path, CreationTime, LastAccessTime, LastWriteTime, Size, Attributes;
};

struct FileColumns
{
    // Comment is looked up even when the options leave it out; ForEachFile reads it only when
    // Comment is on.
    explicit FileColumns(const TalSQLiteQuery& query)
        : Id(query.FieldIndex("Id")), Name(query.FieldIndex("Name")), Ext(query.FieldIndex("Ext")),
          CreationTime(query.FieldIndex("CreationTime")),
          LastAccessTime(query.FieldIndex("LastAccessTime")),
          LastWriteTime(query.FieldIndex("LastWriteTime")), Size(query.FieldIndex("Size")),
          Attributes(query.FieldIndex("Attributes")), Comment(query.FieldIndex("Comment"))
    {
    }
    std::int32_t Id, Name, Ext, CreationTime, LastAccessTime, LastWriteTime, Size, Attributes,
        Comment;
};
} // namespace

// The comment line break is resolved once here rather than per comment; options is held as a value
// member, so later changes to the caller's options do not reach this source.
TalExportSource::TalExportSource(TalSQLiteDatabase* catalog, std::int32_t volumeId,
                                 const TalExportOptions& options, std::string dateTimeFormat)
    : _m_Catalog(catalog), _m_VolumeId(volumeId), _m_Options(options),
      _m_DateTimeFormat(std::move(dateTimeFormat)), _m_LineBreak(options.CommentLineBreak())
{
}

TalExportSource::~TalExportSource() = default;

// The first call prepares the statement; later calls Reset it and bind the new ParentId, so the
// statement text is parsed once per export. The statement is returned opened on its first row.
TalSQLiteQuery& TalExportSource::OpenFor(std::unique_ptr<TalSQLiteQuery>& query,
                                         const std::vector<std::string>& lines,
                                         std::int32_t parentId)
{
    if (!query)
    {
        query = std::make_unique<TalSQLiteQuery>(_m_Catalog);
        TalCatalogStatements::AddTo(*query, lines);
        query->Prepare();
    }
    else
        query->Reset();
    query->SetParamAsInteger("ParentId", parentId);
    query->Open();
    return *query;
}

// The catalog's name from the first row of the status read; empty when that read returns no row.
std::string TalExportSource::CatalogName()
{
    TalSQLiteQuery query(_m_Catalog);
    Open(query, TalExportReads::Status());
    if (query.Eof())
        return {};
    return Text(query, query.FieldIndex("Name"));
}

TalExportSource::Volume TalExportSource::ReadVolume()
{
    TalSQLiteQuery query(_m_Catalog);
    Open(query, TalExportReads::Volume(_m_VolumeId));
    // A missing volume ends the export, since every page header and BasePath of the whole volume
    // need it.
    if (query.Eof())
        throw TalException("[TalExportSource::ReadVolume] The volume is not in the catalog!");
    Volume volume;
    volume.Name = Text(query, query.FieldIndex("Name"));
    volume.Type = query.GetFieldAsInteger("Type");
    volume.Path = Text(query, query.FieldIndex("Path"));
    return volume;
}

std::string TalExportSource::FolderFullPath(std::int32_t folderId)
{
    TalSQLiteQuery query(_m_Catalog);
    Open(query, TalExportReads::Folder(_m_VolumeId, folderId));
    if (query.Eof())
        throw TalException("[TalExportSource::FolderFullPath] The folder is not in the catalog!");
    // Path and Name are joined as stored, with nothing put between them.
    return Text(query, query.FieldIndex("Path")) + Text(query, query.FieldIndex("Name"));
}

// Ids below 1 (0 for the whole volume, and the job's default of -1) select the volume's own Path,
// returned without an added separator; a folder's full path gets one added.
std::string TalExportSource::BasePath(std::int32_t folderId)
{
    if (folderId < 1)
        return ReadVolume().Path;
    return FolderFullPath(folderId) + TalPathDelimiter;
}

// Builds the same text as BasePath from a row already read, sparing one query per subfolder.
std::string TalExportSource::BasePathOf(const TalExportFolder& folder)
{
    return folder.Path + folder.Name + TalPathDelimiter;
}

// All rows are copied out before returning, because the caller walks each subfolder recursively
// and that walk calls SubFolders again on this same statement.
std::vector<TalExportFolder> TalExportSource::SubFolders(std::int32_t folderId)
{
    TalSQLiteQuery& query =
        OpenFor(_m_SubFolders, TalExportReads::SubFolders(_m_VolumeId), folderId);
    const FolderColumns columns(query);
    std::vector<TalExportFolder> folders;
    for (; !query.Eof(); query.Next())
    {
        TalExportFolder& folder = folders.emplace_back();
        folder.Id = query.GetFieldAsInteger(columns.Id);
        folder.Name = Text(query, columns.Name);
        folder.Path = Text(query, columns.Path);
        folder.CreationTime = query.GetFieldAsDouble(columns.CreationTime);
        folder.LastAccessTime = query.GetFieldAsDouble(columns.LastAccessTime);
        folder.LastWriteTime = query.GetFieldAsDouble(columns.LastWriteTime);
        folder.Size = query.GetFieldAsInteger64(columns.Size);
        folder.Attributes = query.GetFieldAsInteger(columns.Attributes);
    }
    // Leaves the shared statement idle while the caller writes the subfolders' pages.
    query.Reset();
    return folders;
}

void TalExportSource::ForEachFile(std::int32_t folderId,
                                  const std::function<bool(const TalExportFile&)>& each)
{
    TalSQLiteQuery& query = OpenFor(_m_Files, TalExportReads::Files(_m_VolumeId), folderId);
    const FileColumns columns(query);
    // One file value is reused for every row; CommentBlob is assigned only when Comment is on, so
    // otherwise it stays empty instead of carrying an older row's blob.
    TalExportFile file;
    // Left idle however the loop ends, so the commit finds no statement running.
    struct Idle
    {
        TalSQLiteQuery& query;
        ~Idle() { query.Reset(); }
    } idle{query};
    // The callback runs while the statement sits on its row; it may run other reads such as
    // thumbnails and archive entries, which use statements of their own.
    for (; !query.Eof(); query.Next())
    {
        file.Id = query.GetFieldAsInteger(columns.Id);
        file.Name = Text(query, columns.Name);
        file.Ext = Text(query, columns.Ext);
        file.CreationTime = query.GetFieldAsDouble(columns.CreationTime);
        file.LastAccessTime = query.GetFieldAsDouble(columns.LastAccessTime);
        file.LastWriteTime = query.GetFieldAsDouble(columns.LastWriteTime);
        file.Size = query.GetFieldAsInteger64(columns.Size);
        file.Attributes = query.GetFieldAsInteger(columns.Attributes);
        if (_m_Options.Comment)
            file.CommentBlob = Blob(query, columns.Comment);
        // A false return (Stop) leaves the loop early; Idle's destructor still resets the
        // statement.
        if (!each(file))
            return;
    }
}

// A file without a thumbnail row gives DataType 0 and empty Data, which callers test as having no
// picture.
TalExportSource::Thumbnail TalExportSource::ReadThumbnail(std::int32_t fileId)
{
    TalSQLiteQuery query(_m_Catalog);
    Open(query, TalExportReads::Thumbnail(_m_VolumeId, fileId));
    Thumbnail thumbnail;
    if (!query.Eof())
    {
        thumbnail.DataType = query.GetFieldAsInteger("DataType");
        thumbnail.Data = Blob(query, query.FieldIndex("Data"));
    }
    return thumbnail;
}

// True as soon as the archive's top-level read returns any row; the rows themselves are not read.
bool TalExportSource::HasArchiveEntries(std::int32_t archiveId)
{
    TalSQLiteQuery query(_m_Catalog);
    Open(query, TalExportReads::ArchiveTop(_m_VolumeId, archiveId));
    return !query.Eof();
}

// A fresh statement per call, read completely and closed on return, so the caller can recurse into
// a directory entry before the next sibling without two levels sharing a statement.
std::vector<TalExportEntry> TalExportSource::ArchiveLevel(std::int32_t archiveId,
                                                          std::int32_t parentId)
{
    TalSQLiteQuery query(_m_Catalog);
    Open(query, TalExportReads::ArchiveLevel(_m_VolumeId, archiveId, parentId));
    const std::int32_t id = query.FieldIndex("Id"), type = query.FieldIndex("Type"),
                       path = query.FieldIndex("Path"), name = query.FieldIndex("Name"),
                       ext = query.FieldIndex("Ext"), fileTime = query.FieldIndex("FileTime"),
                       size = query.FieldIndex("Size"), attributes = query.FieldIndex("Attributes");
    std::vector<TalExportEntry> entries;
    for (; !query.Eof(); query.Next())
    {
        TalExportEntry& entry = entries.emplace_back();
        entry.Id = query.GetFieldAsInteger(id);
        entry.Type = query.GetFieldAsInteger(type);
        entry.Path = Text(query, path);
        entry.Name = Text(query, name);
        entry.Ext = Text(query, ext);
        entry.FileTime = query.GetFieldAsDouble(fileTime);
        entry.Size = query.GetFieldAsInteger64(size);
        entry.Attributes = query.GetFieldAsInteger(attributes);
    }
    return entries;
}

// Empty input returns empty without starting zlib.
std::string TalExportSource::Decompress(const std::string& blob)
{
    if (blob.empty())
        return {};
    // The memory stream's Write takes a 32-bit count, so a blob over INT_MAX bytes cannot be
    // handed to it and is refused.
    if (blob.size() > INT_MAX)
        throw TalException("[TalExportSource::Decompress] The stored data is too large!");
    TalMemoryStream input;
    input.Write(blob.data(), static_cast<std::int32_t>(blob.size()));
    // Rewinds so DecompressStream reads from the first byte rather than from the end just written.
    input.SetPosition(0);
    TalMemoryStream output;
    _m_Zlib.DecompressStream(&input, &output);
    if (output.GetSize() <= 0)
        return {};
    return std::string(static_cast<const char*>(output.GetMemory()),
                       static_cast<std::size_t>(output.GetSize()));
}

std::string TalExportSource::CommentText(const std::string& blob)
{
    std::string text = Decompress(blob);
    // Text after the first zero byte is dropped: a, b, zero, x gives "ab".
    const std::size_t end = text.find('\0');
    if (end != std::string::npos)
        text.resize(end);
    if (!_m_Options.ConvertCommentCRLF)
        return text;
    std::string converted;
    converted.reserve(text.size());
    // CR LF counts as one break and a lone CR or LF as one each: with TAB chosen, a CR LF b CR c
    // LF d becomes a TAB b TAB c TAB d.
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\r')
        {
            converted += _m_LineBreak;
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        else if (text[i] == '\n')
            converted += _m_LineBreak;
        else
            converted += text[i];
    }
    return converted;
}

// Dates go through the job's display format; sizes and attributes need no per-job setting and so
// are static.
std::string TalExportSource::DateText(double value) const
{
    return FormatDateTimeText(value, _m_DateTimeFormat);
}

std::string TalExportSource::SizeText(std::int64_t size)
{
    return PlainSizeText(size);
}

std::string TalExportSource::AttributesText(std::int32_t code)
{
    return AttributeCodeToText(code);
}
