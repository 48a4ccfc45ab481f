#pragma once

#include <cstdint>
#include <string>

class TalSQLiteDatabase;

// What the properties window shows of a catalog, a volume, a folder or a
// file of the catalog open on the catalog connection: every field as the text
// the window shows. Each page starts from the reset values below; a failing
// read goes to ShowError and leaves the rest of the page at those values.
// Texts are the catalog's bytes (UTF-8, or Latin-1 from Windows catalogs).
class TalProperties
{
  public:
    static constexpr const char* Unknown = "Unknown";
    static constexpr const char* NoTime = "00.00.0000 00:00:00";
    static constexpr const char* NoVersion = "0.0";
    static constexpr const char* NoCount = "0";
    static constexpr const char* NoSerial = "0000-0000";
    static constexpr const char* VolumeRoot = "Volume root";

    struct CatalogPage
    {
        std::string Name = Unknown;
        std::string CatalogPath = Unknown;
        std::string CreationTime = NoTime;
        std::string Version = NoVersion;
        std::string OperatingSystem = Unknown;
        std::string VolumesCount = NoCount;
        std::string FoldersCount = NoCount;
        std::string FilesCount = NoCount;
        std::string TotalSize = NoCount;
        std::string CatalogFileSize = NoCount;
        std::string Comment;
    };

    struct VolumePage
    {
        std::string Type = Unknown;
        std::string SerialNumber = NoSerial;
        std::string Name = Unknown;
        std::string CreationTime = NoTime;
        std::string Version = NoVersion;
        std::string OperatingSystem = Unknown;
        std::string RootPath = Unknown;
        std::string FoldersCount = NoCount;
        std::string FilesCount = NoCount;
        std::string TotalSize = NoCount;
        std::string Comment;
    };

    struct FolderPage
    {
        std::string Name = Unknown;
        std::string Path = Unknown;
        std::string ParentFolder = Unknown;
        std::string CreationTime = NoTime;
        std::string LastAccessTime = NoTime;
        std::string LastWriteTime = NoTime;
        std::string Attributes = Unknown;
        std::string FoldersCount = NoCount;
        std::string FilesCount = NoCount;
        std::string TotalSize = NoCount;
    };

    // Which description panel a file shows.
    enum class Panel
    {
        None,
        Image,
        Media,
        Generic
    };

    struct FilePage
    {
        std::string Name = Unknown;
        std::string Extension = Unknown;
        std::string Path = Unknown;
        std::string ParentFolder = Unknown;
        std::string CreationTime = NoTime;
        std::string LastAccessTime = NoTime;
        std::string LastWriteTime = NoTime;
        std::string Attributes = Unknown;
        std::string Size = NoCount;
        std::string MediaType = Unknown;
        Panel DescriptionPanel = Panel::None;
        std::string Description;
        // The thumbnail of the image and media panels: its DataType (1 a
        // bitmap, 2 a JPEG picture; 0 or less none) and the picture file.
        std::int32_t ThumbnailType = 0;
        std::string Thumbnail;
    };

    // catalog: open on the catalog; master: for the media types.
    TalProperties(TalSQLiteDatabase* catalogDatabase, TalSQLiteDatabase* masterDatabase,
                  std::string dateTimeFormat);

    // path: the catalog's file, shown as given and measured.
    CatalogPage ReadCatalog(const std::string& path);
    VolumePage ReadVolume(std::int32_t volumeId);
    FolderPage ReadFolder(std::int32_t volumeId, std::int32_t folderId);
    FilePage ReadFile(std::int32_t volumeId, std::int32_t fileId);

    // Each in a transaction of its own; a failure is shown, rolled back and false.
    bool SaveCatalogComment(const std::string& comment);
    bool SaveVolumeComment(std::int32_t volumeId, const std::string& comment);

    // 1A2B-3C4D: the upper and lower 16 bits as unsigned hexadecimal.
    static std::string SerialText(std::int32_t serial);
    static std::string DriveTypeText(std::int32_t type);
    // "Windows" for 1, "Linux" for 2, else "Unknown".
    static std::string OsText(std::int32_t os);
    // The shortest form of the number: 1 shows as 1.
    static std::string VersionText(double version);
    static std::string BytesText(std::int64_t size); // "1234 bytes"
    // The size of a file, whole beyond 4 GiB; "0" when it cannot be read.
    static std::string FileSizeText(const std::string& path);

  private:
    std::string TimeText(double value) const;
    // The panel, text and thumbnail of a file with a stored description;
    // raises TalException when a read or an unpacking fails.
    void ReadDescription(std::int32_t volumeId, std::int32_t fileId, std::int32_t fileType,
                         const std::string& comment, FilePage& page);

    TalSQLiteDatabase* _m_Catalog;
    TalSQLiteDatabase* _m_Master;
    std::string _m_DateTimeFormat;
};
