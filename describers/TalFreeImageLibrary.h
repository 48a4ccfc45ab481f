#pragma once

#include <FreeImage.h>

namespace TALFREEIMAGE
{

// The FreeImage functions TalFreeImage calls, loaded on the first picture
// rather than linked: FreeImage and the decoders it links (over twenty
// libraries, bound at load) would otherwise be paid by every start of the
// programs, which decode pictures only for movie strips. Private to the
// describers: only their target sees FreeImage's header.
struct TalFreeImageLibrary
{
    decltype(&::FreeImage_GetFileType) GetFileType = nullptr;
    decltype(&::FreeImage_Load) Load = nullptr;
    decltype(&::FreeImage_LoadFromHandle) LoadFromHandle = nullptr;
    decltype(&::FreeImage_GetMetadata) GetMetadata = nullptr;
    decltype(&::FreeImage_GetTagValue) GetTagValue = nullptr;
    decltype(&::FreeImage_GetTagType) GetTagType = nullptr;
    decltype(&::FreeImage_GetWidth) GetWidth = nullptr;
    decltype(&::FreeImage_GetHeight) GetHeight = nullptr;
    decltype(&::FreeImage_GetBPP) GetBPP = nullptr;
    decltype(&::FreeImage_GetColorsUsed) GetColorsUsed = nullptr;
    decltype(&::FreeImage_GetDotsPerMeterX) GetDotsPerMeterX = nullptr;
    decltype(&::FreeImage_GetDotsPerMeterY) GetDotsPerMeterY = nullptr;
    decltype(&::FreeImage_GetColorType) GetColorType = nullptr;
    decltype(&::FreeImage_GetTransparencyCount) GetTransparencyCount = nullptr;
    decltype(&::FreeImage_IsTransparent) IsTransparent = nullptr;
    decltype(&::FreeImage_HasBackgroundColor) HasBackgroundColor = nullptr;
    decltype(&::FreeImage_GetMetadataCount) GetMetadataCount = nullptr;
    decltype(&::FreeImage_FindFirstMetadata) FindFirstMetadata = nullptr;
    decltype(&::FreeImage_GetTagKey) GetTagKey = nullptr;
    decltype(&::FreeImage_TagToString) TagToString = nullptr;
    decltype(&::FreeImage_FindNextMetadata) FindNextMetadata = nullptr;
    decltype(&::FreeImage_FindCloseMetadata) FindCloseMetadata = nullptr;
    decltype(&::FreeImage_CloseMemory) CloseMemory = nullptr;
    decltype(&::FreeImage_MakeThumbnail) MakeThumbnail = nullptr;
    decltype(&::FreeImage_OpenMemory) OpenMemory = nullptr;
    decltype(&::FreeImage_Unload) Unload = nullptr;
    decltype(&::FreeImage_SaveToMemory) SaveToMemory = nullptr;
    decltype(&::FreeImage_AcquireMemory) AcquireMemory = nullptr;

    // Loads the library of the major version built against, once per
    // process; null when it or one of the functions is missing. It stays
    // loaded until the end.
    static const TalFreeImageLibrary* Get();
};

} // namespace TALFREEIMAGE
