#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TALPEIMAGE
{

// Finds resources inside a Windows executable (PE32 or PE32+) without loading
// it: DOS header, PE header, section table and the three-level resource tree.
// Every size and offset taken from the file is checked against the file before
// use; a damaged file gives false, never a read outside the file.
class TalPeImage
{
  public:
    static constexpr std::uint32_t ResourceTypeVersion = 16; // RT_VERSION

    TalPeImage() = default;
    ~TalPeImage();
    TalPeImage(const TalPeImage&) = delete;
    TalPeImage& operator=(const TalPeImage&) = delete;

    // False when the file cannot be opened for reading.
    bool OpenFile(const std::string& fileName);
    // The bytes must outlive the image or the next Open/Close.
    void OpenMemory(const unsigned char* data, std::size_t size);
    void Close();

    // The data of the version resource (the VS_VERSIONINFO block); false when
    // the file is no PE image or holds no version resource.
    bool ReadVersionResource(std::vector<unsigned char>& block);

  private:
    struct Section
    {
        std::uint32_t virtualAddress;
        std::uint32_t virtualSize;
        std::uint32_t rawSize;
        std::uint32_t rawOffset;
    };

    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const;
    bool ReadHeaders(std::uint32_t& resourceRva);
    // Reads count bytes at a relative virtual address through the section table.
    bool ReadRva(std::uint32_t rva, void* buffer, std::size_t count) const;
    // Chooses one entry of a resource directory; returns its raw OffsetToData.
    bool PickEntry(std::uint32_t resourceRva, std::uint32_t directoryOffset, int level,
                   std::uint32_t& offsetToData) const;

    int _m_Handle = -1;
    const unsigned char* _m_Memory = nullptr;
    std::uint64_t _m_Size = 0;
    std::vector<Section> _m_Sections;
};

} // namespace TALPEIMAGE
