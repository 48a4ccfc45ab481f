/*
 * Reads lists and single records of the catalog for the file lists. Each method creates a
 * TalSQLiteQuery on the shared connection, adds one statement from TalCatalogReads or
 * TalCatalogStatements, opens it and copies fields into VolumeItemInfo, ArchivedItemInfo or small
 * result structs. ReadVolumes and ReadFolderContents hand each row to a sink as it is read, while
 * ReadArchiveEntries collects its rows into a vector. The single-record readers return default or
 * empty values when no row comes back. Blob columns are copied into std::string through Bytes.
 */
#include "browse/TalFileListReader.h"

#include "catalog/TalCatalogReads.h"
#include "core/TalCatalogText.h"
#include "platform/TalPathDelimiter.h"
#include "storage/TalSQLiteQuery.h"

#include <string>

namespace
{
// Copies exactly size bytes, so zero bytes inside a blob survive. A null pointer or a size of zero
// or less yields an empty string.
std::string Bytes(TalSQLiteQuery& query, std::int32_t column)
{
    const std::int32_t size = query.GetFieldSize(column);
    const void* data = query.GetFieldAsBlob(column);
    if (data == nullptr || size <= 0)
        return {};
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// Column positions looked up once per statement rather than once per row.
struct FolderColumns
{
    // These structs are built after query.Open(), so the indexes refer to the opened statement's
    // columns.
    explicit FolderColumns(const TalSQLiteQuery& q)
        : id(q.FieldIndex("Id")), parentId(q.FieldIndex("ParentId")), name(q.FieldIndex("Name")),
          path(q.FieldIndex("Path")), creation(q.FieldIndex("CreationTime")),
          access(q.FieldIndex("LastAccessTime")), write(q.FieldIndex("LastWriteTime")),
          attributes(q.FieldIndex("Attributes")), folders(q.FieldIndex("FoldersCount")),
          files(q.FieldIndex("FilesCount")), size(q.FieldIndex("Size"))
    {
    }
    std::int32_t id, parentId, name, path, creation, access, write, attributes, folders, files,
        size;
};

struct FileColumns
{
    explicit FileColumns(const TalSQLiteQuery& q)
        : id(q.FieldIndex("Id")), parentId(q.FieldIndex("ParentId")), name(q.FieldIndex("Name")),
          ext(q.FieldIndex("Ext")), creation(q.FieldIndex("CreationTime")),
          access(q.FieldIndex("LastAccessTime")), write(q.FieldIndex("LastWriteTime")),
          attributes(q.FieldIndex("Attributes")), size(q.FieldIndex("Size"))
    {
    }
    std::int32_t id, parentId, name, ext, creation, access, write, attributes, size;
};

// A Type of 0 marks a folder entry and any other value a file entry. Fields here are looked up by
// name on every row.
ArchivedItemInfo ArchiveEntry(TalSQLiteQuery& query, std::int32_t volumeId)
{
    ArchivedItemInfo item;
    item.VolumeId = volumeId;
    item.Kind = query.GetFieldAsInteger("Type") == 0 ? ArchivedItemInfo::FolderKind
                                                     : ArchivedItemInfo::FileKind;
    item.Id = query.GetFieldAsInteger("Id");
    item.ParentId = query.GetFieldAsInteger("ParentId");
    item.ArchiveId = query.GetFieldAsInteger("ArchiveId");
    item.Name = TalCatalogText::OrEmpty(query.GetFieldAsString("Name"));
    item.Ext = TalCatalogText::OrEmpty(query.GetFieldAsString("Ext"));
    item.Path = TalCatalogText::OrEmpty(query.GetFieldAsString("Path"));
    item.FileTime = query.GetFieldAsDouble("FileTime");
    item.Attributes = query.GetFieldAsInteger("Attributes");
    item.Size = query.GetFieldAsInteger64("Size");
    return item;
}
} // namespace

TalFileListReader::TalFileListReader(TalSQLiteDatabase* catalogDatabase)
    : _m_Database(catalogDatabase)
{
}

void TalFileListReader::ReadVolumes(const ItemSink& sink, const std::string& clause)
{
    TalSQLiteQuery query(_m_Database);
    TalCatalogStatements::AddTo(query, TalCatalogReads::Volumes(clause));
    query.Open();
    while (!query.Eof())
    {
        VolumeItemInfo item;
        item.VolumeId = query.GetFieldAsInteger("Id");
        item.Version = query.GetFieldAsDouble("Version");
        item.Os = query.GetFieldAsInteger("Os");
        item.Type = query.GetFieldAsInteger("Type");
        item.Kind = VolumeItemInfo::VolumeKind;
        // A volume row is its own item: Id repeats VolumeId, and ParentId -1 sets it apart from
        // top-level folders and files, whose parent is 0.
        item.Id = item.VolumeId;
        item.ParentId = -1;
        item.Name = TalCatalogText::OrEmpty(query.GetFieldAsString("Name"));
        item.Path = TalCatalogText::OrEmpty(query.GetFieldAsString("Path"));
        item.CreationTime = query.GetFieldAsDouble("CreationTime");
        item.FoldersCount = query.GetFieldAsInteger64("FoldersCount");
        item.FilesCount = query.GetFieldAsInteger64("FilesCount");
        item.Size = query.GetFieldAsInteger64("Size");
        sink(item);
        query.Next();
    }
}

TalFileListReader::Counts TalFileListReader::ReadFolderContents(std::int32_t volumeId, bool inRoot,
                                                                std::int32_t folderId,
                                                                const std::string& foldersClause,
                                                                const std::string& filesClause,
                                                                const ItemSink& sink)
{
    Counts counts;
    // The top level of a volume is stored under parent 0, so folderId is ignored when inRoot is
    // true.
    const std::int32_t parentId = inRoot ? 0 : folderId;
    {
        TalSQLiteQuery query(_m_Database);
        TalCatalogStatements::AddTo(query,
                                    TalCatalogReads::FoldersIn(volumeId, parentId, foldersClause));
        query.Open();
        const FolderColumns c(query);
        while (!query.Eof())
        {
            VolumeItemInfo item;
            item.VolumeId = volumeId;
            item.Kind = VolumeItemInfo::FolderKind;
            item.Id = query.GetFieldAsInteger(c.id);
            item.ParentId = query.GetFieldAsInteger(c.parentId);
            item.Name = TalCatalogText::OrEmpty(query.GetFieldAsString(c.name));
            item.Path = TalCatalogText::OrEmpty(query.GetFieldAsString(c.path));
            item.CreationTime = query.GetFieldAsDouble(c.creation);
            item.LastAccessTime = query.GetFieldAsDouble(c.access);
            item.LastWriteTime = query.GetFieldAsDouble(c.write);
            item.Attributes = query.GetFieldAsInteger(c.attributes);
            item.FoldersCount = query.GetFieldAsInteger64(c.folders);
            item.FilesCount = query.GetFieldAsInteger64(c.files);
            item.Size = query.GetFieldAsInteger64(c.size);
            // Counts are taken per row passed to the sink, so they always equal the number of
            // items delivered.
            ++counts.Folders;
            sink(item);
            query.Next();
        }
    }
    TalSQLiteQuery query(_m_Database);
    TalCatalogStatements::AddTo(query, TalCatalogReads::FilesIn(volumeId, parentId, filesClause));
    query.Open();
    const FileColumns c(query);
    while (!query.Eof())
    {
        // File items carry Ext but no Path, FoldersCount or FilesCount, which are left at their
        // defaults.
        VolumeItemInfo item;
        item.VolumeId = volumeId;
        item.Kind = VolumeItemInfo::FileKind;
        item.Id = query.GetFieldAsInteger(c.id);
        item.ParentId = query.GetFieldAsInteger(c.parentId);
        item.Name = TalCatalogText::OrEmpty(query.GetFieldAsString(c.name));
        item.Ext = TalCatalogText::OrEmpty(query.GetFieldAsString(c.ext));
        item.CreationTime = query.GetFieldAsDouble(c.creation);
        item.LastAccessTime = query.GetFieldAsDouble(c.access);
        item.LastWriteTime = query.GetFieldAsDouble(c.write);
        item.Attributes = query.GetFieldAsInteger(c.attributes);
        item.Size = query.GetFieldAsInteger64(c.size);
        ++counts.Files;
        sink(item);
        query.Next();
    }
    return counts;
}

std::vector<ArchivedItemInfo> TalFileListReader::ReadArchiveEntries(std::int32_t volumeId,
                                                                    std::int32_t archiveId,
                                                                    std::int32_t parentId,
                                                                    const std::string& clause)
{
    TalSQLiteQuery query(_m_Database);
    TalCatalogStatements::AddTo(
        query, TalCatalogReads::ArchiveEntries(volumeId, archiveId, parentId, clause));
    query.Open();
    std::vector<ArchivedItemInfo> entries;
    while (!query.Eof())
    {
        // The whole result is collected before returning, so the caller receives either all rows
        // or an exception.
        entries.push_back(ArchiveEntry(query, volumeId));
        query.Next();
    }
    return entries;
}

std::optional<std::int32_t> TalFileListReader::ReadArchiveFolderParent(std::int32_t volumeId,
                                                                       std::int32_t archiveId,
                                                                       std::int32_t id,
                                                                       const std::string& clause)
{
    TalSQLiteQuery query(_m_Database);
    TalCatalogStatements::AddTo(query,
                                TalCatalogReads::ArchiveEntry(volumeId, archiveId, id, clause));
    query.Open();
    // nullopt means the entry was not found, which keeps it apart from an entry whose parent is 0.
    if (query.Eof())
        return std::nullopt;
    return query.GetFieldAsInteger("ParentId");
}

TalFileListReader::StoredDescription TalFileListReader::ReadFileDescription(std::int32_t volumeId,
                                                                            std::int32_t fileId)
{
    TalSQLiteQuery query(_m_Database);
    TalCatalogStatements::AddTo(query, TalCatalogReads::File(volumeId, fileId));
    query.Open();
    StoredDescription description;
    // With no row, the description keeps its defaults, including an empty Comment.
    if (query.Eof())
        return description;
    description.FileType = query.GetFieldAsInteger("FileType");
    // Bytes takes a column index, so the name is resolved here with FieldIndex.
    description.Comment = Bytes(query, query.FieldIndex("Comment"));
    return description;
}

TalFileListReader::StoredThumbnail TalFileListReader::ReadThumbnail(std::int32_t volumeId,
                                                                    std::int32_t fileId)
{
    TalSQLiteQuery query(_m_Database);
    TalCatalogStatements::AddTo(query, TalCatalogReads::FileData(volumeId, fileId));
    query.Open();
    StoredThumbnail thumbnail;
    if (query.Eof())
        return thumbnail;
    thumbnail.DataType = query.GetFieldAsInteger("DataType");
    thumbnail.Data = Bytes(query, query.FieldIndex("Data"));
    return thumbnail;
}

std::string TalFileListReader::ReadCatalogComment()
{
    TalSQLiteQuery query(_m_Database);
    TalCatalogStatements::AddTo(query, TalCatalogStatements::SelectStatus());
    query.Open();
    // Only the first row of the status statement is read.
    if (query.Eof())
        return {};
    return Bytes(query, query.FieldIndex("Comment"));
}

std::string TalFileListReader::ReadVolumeComment(std::int32_t volumeId)
{
    TalSQLiteQuery query(_m_Database);
    TalCatalogStatements::AddTo(query, TalCatalogReads::Volume(volumeId));
    query.Open();
    if (query.Eof())
        return {};
    return Bytes(query, query.FieldIndex("Comment"));
}

std::string TalFileListReader::OriginalLocationOf(const VolumeItemInfo& item)
{
    std::string folder;
    TalSQLiteQuery query(_m_Database);
    // A ParentId of 0 or less means the item sits at the volume's top level or is itself a volume,
    // so the location starts from the volume's Path. Otherwise it starts from the parent folder's
    // Path, then its Name, then the delimiter.
    if (item.ParentId <= 0)
    {
        TalCatalogStatements::AddTo(query, TalCatalogReads::Volume(item.VolumeId));
        query.Open();
        if (!query.Eof())
            folder = TalCatalogText::OrEmpty(query.GetFieldAsString("Path"));
    }
    else
    {
        TalCatalogStatements::AddTo(query, TalCatalogReads::Folder(item.VolumeId, item.ParentId));
        query.Open();
        if (!query.Eof())
            folder = TalCatalogText::OrEmpty(query.GetFieldAsString("Path")) +
                     TalCatalogText::OrEmpty(query.GetFieldAsString("Name")) + TalPathDelimiter;
    }
    // If no row was found, folder stays empty and the result is the bare name. Example: folder
    // Path P, Name N and item "plan" with Ext "txt" give P + N + delimiter + "plan.txt".
    std::string path = folder + item.Name;
    // An empty Ext adds no full stop here, unlike the tree's archive captions.
    if (!item.Ext.empty())
        path += "." + item.Ext;
    return path;
}
