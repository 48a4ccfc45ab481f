/*
 * Drives the run-time loaded FreeImage library for one picture at a time. Open or OpenFromMemory
 * loads a bitmap, then GetImageInfo, GetTagsInfo and GetThumbnail turn it into text and a small
 * encoded image. Each getter needs a loaded bitmap and throws otherwise. Each keeps its output in
 * a member, so the returned pointer stays valid until that getter runs again or Close runs. The
 * thumbnail size must be set before loading, because a JPEG is decoded at a reduced size based on
 * it. Open calls Close first, so one object can be reused for file after file.
 */
#include "describers/TalFreeImage.h"

#include "describers/MemIO.h"
#include "describers/TalFreeImageLibrary.h"
#include "storage/TalException.h"

#include <cstring>
#include <strings.h>

namespace TALFREEIMAGE
{

namespace
{
// The size of a BMP file header. OpenFromMemory never lets a buffer be declared smaller than this.
constexpr std::uint32_t BmpFileHeaderSize = 14;

struct ExtensionFormat
{
    const char* extension;
    FREE_IMAGE_FORMAT format;
};

// Formats without a signature FreeImage could recognise.
const ExtensionFormat UnsignedFormats[] = {
    {".tga", FIF_TARGA}, {".targa", FIF_TARGA}, {".mng", FIF_MNG},
    {".pcd", FIF_PCD},   {".wbmp", FIF_WBMP},   {".cut", FIF_CUT},
};

// Compares the text from the last dot onward, ignoring case, so photo.TGA matches. A name without
// a dot, or with an unlisted ending, gives FIF_UNKNOWN.
FREE_IMAGE_FORMAT FormatByExtension(const char* fileName)
{
    const char* dot = std::strrchr(fileName, '.');
    if (dot != nullptr)
        for (const ExtensionFormat& entry : UnsignedFormats)
            if (strcasecmp(dot, entry.extension) == 0)
                return entry.format;
    return FIF_UNKNOWN;
}

// An optional "-" and the leading digits; anything else ends the number.
std::int32_t LeadingNumber(const char* text)
{
    bool negative = false;
    if (*text == '-')
    {
        negative = true;
        ++text;
    }
    std::int64_t value = 0;
    // Each step keeps only the low 32 bits, so an overlong number wraps instead of overflowing.
    // For example, "1920 px" gives 1920 and "-12x" gives -12.
    for (; *text >= '0' && *text <= '9'; ++text)
        value = (value * 10 + (*text - '0')) & 0xFFFFFFFF;
    return static_cast<std::int32_t>(negative ? -value : value);
}

const char* ColorTypeText(FREE_IMAGE_COLOR_TYPE type)
{
    // Colour types that are not listed give null, and the Color Type line is then left without a
    // value.
    switch (type)
    {
    case FIC_MINISWHITE:
    case FIC_MINISBLACK:
        return "Monochrome bitmap (1-bit)";
    case FIC_RGB:
        return "High-color bitmap (16, 24 or 32 bit), RGB16 or RGBF";
    case FIC_PALETTE:
        return "Palettized bitmap (1, 4 or 8 bit)";
    case FIC_RGBALPHA:
        return "High-color bitmap with an alpha channel (32 bit bitmap, RGBA16 or RGBAF)";
    case FIC_CMYK:
        return "CMYK bitmap (32 bit)";
    }
    return nullptr;
}
} // namespace

TalFreeImage::TalFreeImage() : _m_Library(TalFreeImageLibrary::Get())
{
    if (_m_Library == nullptr)
        throw TalException("[TalFreeImage::TalFreeImage] FreeImage library not found");
}

TalFreeImage::~TalFreeImage()
{
    Close();
}

void TalFreeImage::SetThumbnailPixelSize(std::int32_t size)
{
    // Refused once a bitmap is loaded, because the size has already shaped the JPEG decode.
    if (_m_Bitmap != nullptr)
        throw TalException("[TalFreeImage::SetThumbnailPixelSize] Can't set ThumbnailPixelSize "
                           "after image loading!");
    _m_ThumbnailPixelSize = size;
}

bool TalFreeImage::Open(const char* fileName)
{
    if (fileName == nullptr)
        throw TalException("[TalFreeImage::Open] File name is null!");
    Close();
    _m_FileName = fileName;
    // FreeImage's own signature check comes first. The extension table is consulted only for
    // formats that the check cannot identify.
    FREE_IMAGE_FORMAT format =
        _m_Library->GetFileType(fileName, static_cast<int>(std::strlen(fileName)));
    if (format == FIF_UNKNOWN)
        format = FormatByExtension(fileName);
    if (format == FIF_UNKNOWN)
        return false;
    _m_ImageFormat = format;
    // The high 16 bits ask the JPEG decoder for a reduced image of at least this size.
    const int flags = format == FIF_JPEG
                          ? static_cast<int>(static_cast<unsigned>(_m_ThumbnailPixelSize) << 16)
                          : 0;
    // A failed load leaves the name and format set but no bitmap, so every getter then throws.
    _m_Bitmap = _m_Library->Load(format, fileName, flags);
    return _m_Bitmap != nullptr;
}

bool TalFreeImage::OpenFromMemory(const void* memoryBuffer)
{
    if (memoryBuffer == nullptr)
        throw TalException("[TalFreeImage::OpenFromMemory] MemoryBuffer is null!");
    // bfSize, little-endian, after the two type bytes.
    const unsigned char* header = static_cast<const unsigned char*>(memoryBuffer);
    // At least six bytes must be readable. For example, the bytes 36 00 01 00 at offset 2 give
    // 0x00010036, which is 65590 bytes.
    const std::uint32_t size =
        header[2] | header[3] << 8 | header[4] << 16 | static_cast<std::uint32_t>(header[5]) << 24;
    // A declared size under 14 is raised to 14, the size of the header alone.
    return OpenFromMemory(memoryBuffer, size < BmpFileHeaderSize ? BmpFileHeaderSize : size);
}

bool TalFreeImage::OpenFromMemory(const void* memoryBuffer, std::uint32_t size)
{
    if (memoryBuffer == nullptr)
        throw TalException("[TalFreeImage::OpenFromMemory] MemoryBuffer is null!");
    Close();
    _m_FileName = "Memory Buffer";
    _m_ImageFormat = FIF_BMP;
    // The memory reader is kept in a member so that it outlives the load call. Close releases it.
    _m_MemIO = std::make_unique<MemIO>(memoryBuffer, size);
    _m_Bitmap = _m_Library->LoadFromHandle(FIF_BMP, _m_MemIO->GetIO(), _m_MemIO->GetHandle(), 0);
    return _m_Bitmap != nullptr;
}

// Reads the OriginalJPEGWidth or OriginalJPEGHeight comment tag so that a JPEG loaded at reduced
// size still reports its full size. Any other format, or a missing or non-ASCII tag, gives the
// loaded side instead.
std::int32_t TalFreeImage::FullSide(const char* key, unsigned loaded) const
{
    FITAG* tag = nullptr;
    if (_m_ImageFormat == FIF_JPEG &&
        _m_Library->GetMetadata(FIMD_COMMENTS, _m_Bitmap, key, &tag) && tag != nullptr)
    {
        const char* value = static_cast<const char*>(_m_Library->GetTagValue(tag));
        if (value != nullptr && _m_Library->GetTagType(tag) == FIDT_ASCII)
            return LeadingNumber(value);
    }
    return static_cast<std::int32_t>(loaded);
}

const char* TalFreeImage::GetImageInfo()
{
    if (_m_Bitmap == nullptr)
        throw TalException("[TalFreeImage::GetImageInfo] Invalid FIBITMAP!");
    std::string& text = _m_ImageInfo;
    // Lines are separated by LF, and the block ends with an empty line so that GetTagsInfo's
    // sections can follow it directly.
    text =
        "Width: " + std::to_string(FullSide("OriginalJPEGWidth", _m_Library->GetWidth(_m_Bitmap)));
    text += "\nHeight: " +
            std::to_string(FullSide("OriginalJPEGHeight", _m_Library->GetHeight(_m_Bitmap)));
    text += "\nBits per pixel: " + std::to_string(_m_Library->GetBPP(_m_Bitmap));
    // Zero counts and densities are left out rather than printed as 0.
    if (const unsigned colors = _m_Library->GetColorsUsed(_m_Bitmap); colors > 0)
        text += "\nPalette-size: " + std::to_string(colors);
    if (const unsigned dots = _m_Library->GetDotsPerMeterX(_m_Bitmap); dots > 0)
        text += "\nHorizontal dots per meter: " + std::to_string(dots);
    if (const unsigned dots = _m_Library->GetDotsPerMeterY(_m_Bitmap); dots > 0)
        text += "\nVertical dots per meter: " + std::to_string(dots);
    text += "\nColor Type: ";
    if (const char* type = ColorTypeText(_m_Library->GetColorType(_m_Bitmap)))
        text += type;
    if (const unsigned count = _m_Library->GetTransparencyCount(_m_Bitmap); count > 0)
        text += "\nTransparent colors in a palletised bitmap: " + std::to_string(count);
    if (_m_Library->IsTransparent(_m_Bitmap))
        text += "\nImage is transparent";
    if (_m_Library->HasBackgroundColor(_m_Bitmap))
        text += "\nImage has a background color";
    text += "\n\n";
    return text.c_str();
}

void TalFreeImage::AddSection(int model, const char* heading)
{
    const FREE_IMAGE_MDMODEL mdModel = static_cast<FREE_IMAGE_MDMODEL>(model);
    // A model with no tags adds nothing, not even its heading.
    if (_m_Library->GetMetadataCount(mdModel, _m_Bitmap) == 0)
        return;
    std::string lines;
    FITAG* tag = nullptr;
    FIMETADATA* walk = _m_Library->FindFirstMetadata(mdModel, _m_Bitmap, &tag);
    if (walk != nullptr)
    {
        do
        {
            const char* key = _m_Library->GetTagKey(tag);
            if (key == nullptr)
                key = "";
            // A continue inside a do-while jumps to the loop condition, so a skipped tag still
            // advances the walk.
            if (std::strcmp(key, "MakerNote") == 0)
                continue;
            // These two tags are already reported as Width and Height by GetImageInfo.
            if (model == FIMD_COMMENTS && (std::strcmp(key, "OriginalJPEGWidth") == 0 ||
                                           std::strcmp(key, "OriginalJPEGHeight") == 0))
                continue;
            const char* value = _m_Library->TagToString(mdModel, tag, nullptr);
            lines += "    ";
            lines += key;
            lines += ": ";
            lines += value != nullptr ? value : "";
            lines += "\n";
        } while (_m_Library->FindNextMetadata(walk, &tag));
        // Closed only when a walk was actually opened.
        _m_Library->FindCloseMetadata(walk);
    }
    // Comments count only with a line of their own: the two full-size tags alone make none.
    if (model == FIMD_COMMENTS && lines.empty())
        return;
    _m_TagsInfo += heading;
    _m_TagsInfo += lines;
    _m_TagsInfo += "\n";
}

const char* TalFreeImage::GetTagsInfo()
{
    if (_m_Bitmap == nullptr)
        throw TalException("[TalFreeImage::GetTagsInfo] Invalid FIBITMAP!");
    // Cleared and rebuilt on every call, with the sections always in this order.
    _m_TagsInfo.clear();
    AddSection(FIMD_COMMENTS, "Comments\n");
    AddSection(FIMD_EXIF_MAIN, "EXIF - Main info\n");
    AddSection(FIMD_EXIF_EXIF, "EXIF - Advanced info\n");
    AddSection(FIMD_EXIF_GPS, "EXIF - GPS\n");
    AddSection(FIMD_EXIF_INTEROP, "EXIF - Interoperability\n");
    AddSection(FIMD_EXIF_MAKERNOTE, "EXIF - Makernote\n");
    AddSection(FIMD_IPTC, "IPTC info\n");
    AddSection(FIMD_GEOTIFF, "GEOTIFF info\n");
    return _m_TagsInfo.c_str();
}

const unsigned char* TalFreeImage::GetThumbnail(std::uint32_t& size, std::int32_t& format)
{
    if (_m_Bitmap == nullptr)
        throw TalException("[TalFreeImage::GetThumbnail] Invalid FIBITMAP!");
    // The previous call's bytes are freed here, so a pointer returned by an earlier GetThumbnail
    // is no longer valid.
    if (_m_ThumbnailMemory != nullptr)
    {
        _m_Library->CloseMemory(_m_ThumbnailMemory);
        _m_ThumbnailMemory = nullptr;
    }
    size = 0;
    format = FormatNone;
    // The longer side of the result is at most _m_ThumbnailPixelSize.
    FIBITMAP* thumbnail = _m_Library->MakeThumbnail(_m_Bitmap, _m_ThumbnailPixelSize, TRUE);
    if (thumbnail == nullptr)
        return nullptr;
    _m_ThumbnailMemory = _m_Library->OpenMemory(nullptr, 0);
    if (_m_ThumbnailMemory == nullptr)
    {
        _m_Library->Unload(thumbnail);
        return nullptr;
    }
    // JPEG is tried first. BMP is tried only when the JPEG save fails.
    if (_m_Library->SaveToMemory(FIF_JPEG, thumbnail, _m_ThumbnailMemory, 0))
        format = FormatJpeg;
    else
    {
        // A fresh block, so that no part of a failed JPEG stays in front of the BMP.
        _m_Library->CloseMemory(_m_ThumbnailMemory);
        _m_ThumbnailMemory = _m_Library->OpenMemory(nullptr, 0);
        if (_m_ThumbnailMemory != nullptr &&
            _m_Library->SaveToMemory(FIF_BMP, thumbnail, _m_ThumbnailMemory, 0))
            format = FormatBmp;
    }
    // The thumbnail bitmap is freed once it has been encoded; only the encoded bytes are kept.
    _m_Library->Unload(thumbnail);
    BYTE* data = nullptr;
    DWORD bytes = 0;
    // Any failure frees the stream and reports no thumbnail, with size 0 and FormatNone.
    if (format == FormatNone || !_m_Library->AcquireMemory(_m_ThumbnailMemory, &data, &bytes) ||
        data == nullptr)
    {
        if (_m_ThumbnailMemory != nullptr)
            _m_Library->CloseMemory(_m_ThumbnailMemory);
        _m_ThumbnailMemory = nullptr;
        format = FormatNone;
        return nullptr;
    }
    // The bytes belong to _m_ThumbnailMemory and stay valid until the next GetThumbnail call or
    // Close.
    size = bytes;
    return data;
}

void TalFreeImage::Close()
{
    // Each release is guarded by its own pointer, so Close can run again on an already closed
    // object, as Open and the destructor do.
    if (_m_Bitmap != nullptr)
    {
        _m_Library->Unload(_m_Bitmap);
        _m_Bitmap = nullptr;
    }
    if (_m_ThumbnailMemory != nullptr)
    {
        _m_Library->CloseMemory(_m_ThumbnailMemory);
        _m_ThumbnailMemory = nullptr;
    }
    _m_MemIO.reset();
    _m_FileName.clear();
    _m_ImageInfo.clear();
    _m_TagsInfo.clear();
    // Resetting the format also means FullSide no longer reads JPEG tags.
    _m_ImageFormat = FIF_UNKNOWN;
}

} // namespace TALFREEIMAGE
