/*
 * Fills the properties pages of a catalog, a volume, a folder or a file from single rows on the
 * catalog connection, turning each field into display text, and writes the catalog and volume
 * comments back. Each read goes through ReadRow, which opens a statement, hands only its first row
 * to a lambda and turns a TalException into a shown error and false; fields the lambda never sets
 * keep the page's reset values. Writes go through Save, which binds the parameters inside a
 * transaction. ReadFile also unpacks a stored description and thumbnail and looks up the media
 * type on the master connection.
 */
#include "browse/TalProperties.h"

#include "browse/TalStoredBlob.h"
#include "catalog/FileType.h"
#include "catalog/TalCatalogReads.h"
#include "catalog/TalCatalogStatements.h"
#include "core/AttributeCode.h"
#include "core/DateTimeValue.h"
#include "core/MimeLookup.h"
#include "core/TalCatalogText.h"
#include "platform/TalMessageSink.h"
#include "platform/TalPathDelimiter.h"
#include "storage/TalException.h"
#include "storage/TalFileStream.h"
#include "storage/TalSQLiteQuery.h"
#include "storage/TalTransaction.h"

#include <cstdio>
#include <functional>

namespace
{
std::string Text(TalSQLiteQuery& query, const char* column)
{
    return TalCatalogText::OrEmpty(query.GetFieldAsString(column));
}

std::string Blob(TalSQLiteQuery& query, const char* column)
{
    // The size is taken explicitly, so a blob with zero bytes inside it is copied whole; a null
    // pointer or a size of 0 or less gives an empty string.
    const void* data = query.GetFieldAsBlob(column);
    const std::int32_t size = query.GetFieldSize(column);
    if (data == nullptr || size <= 0)
        return {};
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::string Decimal(std::int64_t value)
{
    return std::to_string(value);
}

// Opens the statement and hands its first row to read (none: nothing is
// read). A failure is shown; false then, and the caller stops loading.
bool ReadRow(TalSQLiteDatabase* database, const TalCatalogStatements::Lines& lines,
             const std::function<void(TalSQLiteQuery&)>& read)
{
    try
    {
        TalSQLiteQuery query(database);
        TalCatalogStatements::AddTo(query, lines);
        query.Open();
        // An empty result still returns true, so callers cannot tell it from a read row by the
        // result alone.
        if (!query.Eof())
            read(query);
        return true;
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
        return false;
    }
}

bool Save(TalSQLiteDatabase* database, const TalCatalogStatements::Lines& lines,
          const std::function<void(TalSQLiteQuery&)>& bind)
{
    try
    {
        // The query lives in its own block, so it is destroyed before Commit runs; a throw from
        // Prepare, the binding or ExecSQL skips Commit and goes to the catch.
        TalTransaction transaction(database);
        {
            TalSQLiteQuery query(database);
            TalCatalogStatements::AddTo(query, lines);
            query.Prepare();
            bind(query);
            query.ExecSQL();
        }
        transaction.Commit();
        return true;
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
        return false;
    }
}
} // namespace

TalProperties::TalProperties(TalSQLiteDatabase* catalogDatabase, TalSQLiteDatabase* masterDatabase,
                             std::string dateTimeFormat)
    : _m_Catalog(catalogDatabase), _m_Master(masterDatabase),
      _m_DateTimeFormat(std::move(dateTimeFormat))
{
}

std::string TalProperties::TimeText(double value) const
{
    return FormatDateTimeText(value, _m_DateTimeFormat);
}

TalProperties::CatalogPage TalProperties::ReadCatalog(const std::string& path)
{
    CatalogPage page;
    // The result of ReadRow is ignored here: after a failure the page keeps its reset values, and
    // the catalog file is still measured below.
    ReadRow(_m_Catalog, TalCatalogStatements::SelectStatus(),
            [&](TalSQLiteQuery& query)
            {
                page.Name = Text(query, "Name");
                // The path is copied only when the Status row exists, so a catalog without that
                // row shows Unknown as its path.
                page.CatalogPath = path;
                page.CreationTime = TimeText(query.GetFieldAsDouble("CreationTime"));
                page.Version = VersionText(query.GetFieldAsDouble("Version"));
                page.OperatingSystem = OsText(query.GetFieldAsInteger("Os"));
                page.VolumesCount = Decimal(query.GetFieldAsInteger("VolumesCount"));
                page.FoldersCount = Decimal(query.GetFieldAsInteger64("FoldersCount"));
                page.FilesCount = Decimal(query.GetFieldAsInteger64("FilesCount"));
                page.TotalSize = BytesText(query.GetFieldAsInteger64("Size"));
                page.Comment = Text(query, "Comment");
            });
    page.CatalogFileSize = FileSizeText(path);
    return page;
}

TalProperties::VolumePage TalProperties::ReadVolume(std::int32_t volumeId)
{
    VolumePage page;
    ReadRow(_m_Catalog, TalCatalogReads::Volume(volumeId),
            [&](TalSQLiteQuery& query)
            {
                page.Type = DriveTypeText(query.GetFieldAsInteger("Type"));
                page.SerialNumber = SerialText(query.GetFieldAsInteger("Serial"));
                page.Name = Text(query, "Name");
                page.CreationTime = TimeText(query.GetFieldAsDouble("CreationTime"));
                page.Version = VersionText(query.GetFieldAsDouble("Version"));
                page.OperatingSystem = OsText(query.GetFieldAsInteger("Os"));
                page.RootPath = Text(query, "Path");
                page.FoldersCount = Decimal(query.GetFieldAsInteger64("FoldersCount"));
                page.FilesCount = Decimal(query.GetFieldAsInteger64("FilesCount"));
                page.TotalSize = BytesText(query.GetFieldAsInteger64("Size"));
                page.Comment = Text(query, "Comment");
            });
    return page;
}

TalProperties::FolderPage TalProperties::ReadFolder(std::int32_t volumeId, std::int32_t folderId)
{
    FolderPage page;
    // Stays 0 when the statement returns no row, which leads to the volume-root branch below.
    std::int32_t parentId = 0;
    const bool read =
        ReadRow(_m_Catalog, TalCatalogReads::Folder(volumeId, folderId),
                [&](TalSQLiteQuery& query)
                {
                    page.Name = Text(query, "Name");
                    page.Path = Text(query, "Path");
                    page.CreationTime = TimeText(query.GetFieldAsDouble("CreationTime"));
                    page.LastAccessTime = TimeText(query.GetFieldAsDouble("LastAccessTime"));
                    page.LastWriteTime = TimeText(query.GetFieldAsDouble("LastWriteTime"));
                    page.Attributes = AttributeCodeToText(query.GetFieldAsInteger("Attributes"));
                    page.FoldersCount = Decimal(query.GetFieldAsInteger64("FoldersCount"));
                    page.FilesCount = Decimal(query.GetFieldAsInteger64("FilesCount"));
                    page.TotalSize = BytesText(query.GetFieldAsInteger64("Size"));
                    parentId = query.GetFieldAsInteger("ParentId");
                });
    // A failed first read stops here, so the parent's statement is not tried after an error has
    // already been shown.
    if (!read)
        return page;
    // A ParentId below 1 marks a folder directly in the volume root; otherwise the parent's own
    // row supplies its name, and if that read fails ParentFolder stays Unknown.
    if (parentId < 1)
        page.ParentFolder = VolumeRoot;
    else
        ReadRow(_m_Catalog, TalCatalogReads::Folder(volumeId, parentId),
                [&](TalSQLiteQuery& query) { page.ParentFolder = Text(query, "Name"); });
    return page;
}

TalProperties::FilePage TalProperties::ReadFile(std::int32_t volumeId, std::int32_t fileId)
{
    FilePage page;
    std::int32_t parentId = 0;
    std::int32_t fileType = 0;
    std::string comment;
    // found tells an empty result from a read row, since ReadRow returns true for both; without
    // the file's row nothing more is loaded.
    bool found = false;
    const bool read =
        ReadRow(_m_Catalog, TalCatalogReads::File(volumeId, fileId),
                [&](TalSQLiteQuery& query)
                {
                    found = true;
                    page.Name = Text(query, "Name");
                    page.Extension = Text(query, "Ext");
                    page.CreationTime = TimeText(query.GetFieldAsDouble("CreationTime"));
                    page.LastAccessTime = TimeText(query.GetFieldAsDouble("LastAccessTime"));
                    page.LastWriteTime = TimeText(query.GetFieldAsDouble("LastWriteTime"));
                    page.Attributes = AttributeCodeToText(query.GetFieldAsInteger("Attributes"));
                    page.Size = BytesText(query.GetFieldAsInteger64("Size"));
                    parentId = query.GetFieldAsInteger("ParentId");
                    fileType = query.GetFieldAsInteger("FileType");
                    comment = Blob(query, "Comment");
                });
    if (!read || !found)
        return page;

    // A description that cannot be unpacked is reported; the rest of the page still loads.
    try
    {
        // An empty comment leaves the panel at None, and no thumbnail is read.
        if (!comment.empty())
            ReadDescription(volumeId, fileId, fileType, comment, page);
    }
    catch (const TalException& error)
    {
        // Reset because ReadDescription may already have chosen a panel before it threw.
        page.DescriptionPanel = Panel::None;
        TalMessageSink::ShowError(error.GetMessage());
    }

    // A file directly in the root takes the volume's Path; one in a folder takes that folder's
    // Path followed by its Name and TalPathDelimiter. A failed read returns early, so MediaType
    // stays Unknown.
    if (parentId < 1)
    {
        if (!ReadRow(_m_Catalog, TalCatalogReads::Volume(volumeId),
                     [&](TalSQLiteQuery& query)
                     {
                         page.ParentFolder = VolumeRoot;
                         page.Path = Text(query, "Path");
                     }))
            return page;
    }
    else if (!ReadRow(_m_Catalog, TalCatalogReads::Folder(volumeId, parentId),
                      [&](TalSQLiteQuery& query)
                      {
                          page.ParentFolder = Text(query, "Name");
                          page.Path = Text(query, "Path") + Text(query, "Name") + TalPathDelimiter;
                      }))
        return page;
    // The media type is looked up by extension on the master connection, only after both catalog
    // reads have succeeded.
    page.MediaType = MediaTypeOfExtension(_m_Master, page.Extension);
    return page;
}

void TalProperties::ReadDescription(std::int32_t volumeId, std::int32_t fileId,
                                    std::int32_t fileType, const std::string& comment,
                                    FilePage& page)
{
    // Image and Media files choose their panel and read the thumbnail from the file's data row;
    // the five listed classes choose the generic panel; any other class returns before the
    // description is unpacked, leaving the panel at None.
    switch (static_cast<FileType>(fileType))
    {
    case FileType::Image:
    case FileType::Media:
        page.DescriptionPanel =
            fileType == static_cast<std::int32_t>(FileType::Image) ? Panel::Image : Panel::Media;
        {
            TalSQLiteQuery query(_m_Catalog);
            TalCatalogStatements::AddTo(query, TalCatalogReads::FileData(volumeId, fileId));
            query.Open();
            // No data row, or a DataType of 0 or less, leaves the thumbnail empty while the image
            // or media panel stays chosen.
            if (!query.Eof())
            {
                page.ThumbnailType = query.GetFieldAsInteger("DataType");
                if (page.ThumbnailType > 0)
                    page.Thumbnail = TalStoredBlob::Decompress(Blob(query, "Data"));
            }
        }
        break;
    case FileType::Executable:
    case FileType::Html:
    case FileType::Text:
    case FileType::Archive:
    case FileType::Pdf:
        page.DescriptionPanel = Panel::Generic;
        break;
    default: // no class that describes: nothing to show
        return;
    }
    // Reached for each class that chose a panel; the text ends at its first zero byte.
    page.Description = TalStoredBlob::DescriptionText(comment);
}

bool TalProperties::SaveCatalogComment(const std::string& comment)
{
    return Save(_m_Catalog, TalCatalogStatements::UpdateCatalogComment(),
                [&](TalSQLiteQuery& query) { query.SetParamAsString("Comment", comment); });
}

bool TalProperties::SaveVolumeComment(std::int32_t volumeId, const std::string& comment)
{
    // The volume save also binds the Id of the row to change, besides the comment.
    return Save(_m_Catalog, TalCatalogStatements::UpdateVolumeComment(),
                [&](TalSQLiteQuery& query)
                {
                    query.SetParamAsString("Comment", comment);
                    query.SetParamAsInteger("Id", volumeId);
                });
}

std::string TalProperties::SerialText(std::int32_t serial)
{
    // Cast to unsigned so a negative serial splits without sign extension: 0x1A2B3C4D gives
    // "1A2B-3C4D", and -1 gives "FFFF-FFFF". Nine characters and the terminator fill the ten-byte
    // buffer.
    const auto bits = static_cast<std::uint32_t>(serial);
    char text[10];
    std::snprintf(text, sizeof text, "%04X-%04X", bits >> 16, bits & 0xFFFFu);
    return text;
}

std::string TalProperties::DriveTypeText(std::int32_t type)
{
    // Only 0, 2 and 3 have their own texts; 1 and every other value, negatives included, show as a
    // fixed disk.
    switch (type)
    {
    case 0:
        return "Removable media";
    case 2:
        return "Network disk";
    case 3:
        return "Optical media";
    default:
        return "Fixed disk";
    }
}

std::string TalProperties::OsText(std::int32_t os)
{
    switch (os)
    {
    case 1:
        return "Windows";
    case 2:
        return "Linux";
    default:
        return Unknown;
    }
}

std::string TalProperties::VersionText(double version)
{
    char text[32];
    // %.15g drops trailing zeros, so 1.0 gives "1" and 2.50 gives "2.5"; 32 bytes hold any double
    // printed in this form.
    std::snprintf(text, sizeof text, "%.15g", version);
    return text;
}

std::string TalProperties::BytesText(std::int64_t size)
{
    // No thousands separators are added: 1234567 gives "1234567 bytes".
    return Decimal(size) + " bytes";
}

std::string TalProperties::FileSizeText(const std::string& path)
{
    try
    {
        // Opened only to read its size; the stream is closed when it leaves scope.
        TalFileStream file(path.c_str(), false, 0, 0, 3);
        return BytesText(file.GetSize());
    }
    catch (const TalException&)
    {
        return NoCount; // a file that cannot be opened shows no size, as specified
    }
}
