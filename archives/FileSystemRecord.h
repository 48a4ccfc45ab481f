#pragma once

#include <cstdint>
#include <string>

namespace TALISO9660
{

// One folder or file of an ISO 9660 image, as TalIso9660 lists it.
class FileSystemRecord
{
  public:
    virtual ~FileSystemRecord() = default;

    virtual bool IsDirectory() const = 0;
    // A file's size (every extent of a multi-extent file); 0 for a folder.
    virtual std::uint64_t GetSize() const = 0;
    virtual const std::string& GetName() const = 0;
    // A file's extension; empty for a folder.
    virtual const std::string& GetExt() const = 0;
    // A folder's path inside the image, ending in the separator ("DOCS/" for
    // DOCS/IMAGES); empty for the root, the folders in it, and files.
    virtual const std::string& GetPath() const = 0;
    virtual void SetName(const std::string& name) = 0;
    // Stores a file's extension; a folder ignores it.
    virtual void SetExt(const std::string& ext) = 0;
    // Stores a folder's path; a file ignores it.
    virtual void SetPath(const std::string& path) = 0;

    // The index in the reader's entries; the root is 0.
    std::int32_t Id = 0;
    // The Id of the containing folder; 0 for the root and the entries in it.
    std::int32_t ParentId = 0;
    // The first logical block of the data.
    std::uint32_t Location = 0;
    // The data length of the (first) directory record.
    std::uint64_t Size = 0;
    // Set once the directory-record fields were taken over.
    bool Filled = false;
    std::uint16_t Year = 0;
    std::uint16_t Month = 0;
    std::uint16_t Day = 0;
    std::uint16_t Hour = 0;
    std::uint16_t Minute = 0;
    std::uint16_t Second = 0;
    // The catalog attribute code: always 10000 (no attribute set).
    std::int32_t Attributes = 10000;
};

} // namespace TALISO9660
