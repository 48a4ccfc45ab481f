#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct FIBITMAP;
struct FIMEMORY;

namespace TALFREEIMAGE
{

class MemIO;
struct TalFreeImageLibrary;

// Technical text, metadata tags and a thumbnail of one picture, over FreeImage
// (loaded by the first object made; without it the constructor raises). JPEG files are decoded at a
// reduced size that still covers the thumbnail; their full size comes from the two tags FreeImage
// records then. The decoders are not hardened against hostile files: the import runs this class in
// a helper process (TalDescribeHelper).
class TalFreeImage
{
  public:
    static constexpr std::int32_t FormatNone = -1;
    static constexpr std::int32_t FormatBmp = 1;
    static constexpr std::int32_t FormatJpeg = 2;

    TalFreeImage();
    ~TalFreeImage();
    TalFreeImage(const TalFreeImage&) = delete;
    TalFreeImage& operator=(const TalFreeImage&) = delete;

    // The longer side of later thumbnails; raises while a picture is loaded.
    void SetThumbnailPixelSize(std::int32_t size);
    // False when FreeImage cannot identify or load the file; a null name raises.
    bool Open(const char* fileName);
    // A complete BMP file (file header first). The block's length is taken
    // from the file header's size field; reads never go beyond it.
    bool OpenFromMemory(const void* memoryBuffer);
    // The same with the block's real length, for data from elsewhere.
    bool OpenFromMemory(const void* memoryBuffer, std::uint32_t size);
    // Texts owned by the object, valid until the next call, open or Close.
    const char* GetImageInfo();
    const char* GetTagsInfo();
    // The thumbnail file's bytes (owned, valid until the next GetThumbnail,
    // open or Close), or null with size 0 and format -1.
    const unsigned char* GetThumbnail(std::uint32_t& size, std::int32_t& format);
    void Close();

  private:
    std::int32_t FullSide(const char* key, unsigned loaded) const;
    void AddSection(int model, const char* heading);

    const TalFreeImageLibrary* _m_Library = nullptr;
    std::int32_t _m_ImageFormat = -1;
    FIBITMAP* _m_Bitmap = nullptr;
    std::int32_t _m_ThumbnailPixelSize = 96;
    std::string _m_FileName;
    std::string _m_ImageInfo;
    std::string _m_TagsInfo;
    FIMEMORY* _m_ThumbnailMemory = nullptr;
    std::unique_ptr<MemIO> _m_MemIO;
};

} // namespace TALFREEIMAGE
