#pragma once

#include "archives/FileSystemRecord.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class TalFileStream;
class TalStreamReader;

namespace TALISO9660
{
class ISO9660Directory;
}

// Reads the volume descriptors and the folder tree of an ISO 9660 image,
// with Joliet names when the image has a supplementary descriptor.
// Joliet names and identifiers are given as UTF-8.
class TalIso9660
{
  public:
    using Descriptor = std::array<unsigned char, 2048>;

    TalIso9660();
    ~TalIso9660();
    TalIso9660(const TalIso9660&) = delete;
    TalIso9660& operator=(const TalIso9660&) = delete;

    // True when the file was read as an ISO 9660 image. Throws for a null
    // name and for read errors of the stream; every other problem gives false.
    bool Open(const char* fileName);
    // The identifiers, creation date and boot mark of the descriptor in use;
    // valid until the next call or Close.
    const std::string& GetComment();
    // Every folder and file in the order found; entry 0 is the root. Null
    // (count unchanged) when there are none. Valid until Close.
    TALISO9660::FileSystemRecord* const* GetFileList(std::int32_t& count);
    void Close();

    bool HasJoliet() const { return _m_HasJoliet; }
    bool IsBootable() const { return _m_Bootable; }

    // Folders deeper than this, or whose path would be longer than a Linux
    // path may be, are listed without their content: a crafted image may
    // nest folders without end.
    static constexpr int MaxFolderDepth = 255;
    static constexpr std::size_t MaxPathLength = 4095;

  private:
    struct DirectoryRecord;

    bool UsingJoliet() const { return _m_HasJoliet && _m_UseJoliet; }
    const Descriptor& DescriptorInUse() const;
    std::string MakeName(const unsigned char* bytes, std::size_t count) const;
    std::string MakeIdentifier(const unsigned char* bytes, std::size_t count, bool joliet) const;
    bool ReadPathTable(std::uint32_t location, std::uint32_t size, std::int64_t fileSize);
    void FillRecord(TALISO9660::FileSystemRecord& record, const DirectoryRecord& source,
                    const std::string& path);
    bool ReadFolder(TalStreamReader& reader, TALISO9660::ISO9660Directory& folder,
                    const std::string& path, int depth);
    TALISO9660::FileSystemRecord& AddRecord(std::unique_ptr<TALISO9660::FileSystemRecord> record);

    std::string _m_FileName;
    std::string _m_Comment;
    std::unique_ptr<TalFileStream> _m_Stream;
    std::unique_ptr<Descriptor> _m_PrimaryDescriptor;
    std::unique_ptr<Descriptor> _m_JolietDescriptor;
    std::vector<std::unique_ptr<TALISO9660::FileSystemRecord>> _m_Records;
    std::vector<TALISO9660::FileSystemRecord*> _m_Entries;
    std::int32_t _m_EntryCount = 0;
    bool _m_UseJoliet = true;
    bool _m_HasJoliet = false;
    std::int32_t _m_BlockSize = 2048;
    bool _m_Bootable = false;
    // Folder extents already read: a folder that points back at one is not read again.
    std::unordered_set<std::uint32_t> _m_ReadExtents;
};
