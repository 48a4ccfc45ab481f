/*
 * Opens the FreeImage shared library by its major-version soname on first use, fills each function
 * pointer of TalFreeImageLibrary from the symbol of the same exported name, and keeps that table
 * for the rest of the process. Any symbol that does not resolve makes the whole load fail, so a
 * caller gets either a table with every pointer set or null.
 */
#include "describers/TalFreeImageLibrary.h"

#include <dlfcn.h>
#include <memory>

namespace TALFREEIMAGE
{

namespace
{
#define QUARNEL_STRINGIFY(value) #value
// The two-step macro expands major to its value before turning it into text, so a major version of
// 3 gives "libfreeimage.so.3" rather than the macro's name.
#define QUARNEL_SONAME(major) "libfreeimage.so." QUARNEL_STRINGIFY(major)

template <typename Function>
void LookUp(void* library, const char* name, Function& function, bool& missing)
{
    // dlsym returns void*; casting it to the member's own function-pointer type is what lets this
    // one template fill every entry of the table.
    function = reinterpret_cast<Function>(dlsym(library, name));
    // missing only ever goes from false to true, so one failed lookup among many is still seen
    // after the last one.
    if (function == nullptr)
        missing = true;
}

std::unique_ptr<const TalFreeImageLibrary> LoadFunctions()
{
    // RTLD_NOW binds all of the library's symbols at open, so an incomplete install fails here
    // instead of at a later call; RTLD_LOCAL keeps its symbols out of the global namespace.
    void* library = dlopen(QUARNEL_SONAME(FREEIMAGE_MAJOR_VERSION), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return nullptr;
    auto functions = std::make_unique<TalFreeImageLibrary>();
    bool missing = false;
    // Every lookup runs even after one has failed; the result is checked once, after the last.
    LookUp(library, "FreeImage_GetFileType", functions->GetFileType, missing);
    LookUp(library, "FreeImage_Load", functions->Load, missing);
    LookUp(library, "FreeImage_LoadFromHandle", functions->LoadFromHandle, missing);
    LookUp(library, "FreeImage_GetMetadata", functions->GetMetadata, missing);
    LookUp(library, "FreeImage_GetTagValue", functions->GetTagValue, missing);
    LookUp(library, "FreeImage_GetTagType", functions->GetTagType, missing);
    LookUp(library, "FreeImage_GetWidth", functions->GetWidth, missing);
    LookUp(library, "FreeImage_GetHeight", functions->GetHeight, missing);
    LookUp(library, "FreeImage_GetBPP", functions->GetBPP, missing);
    LookUp(library, "FreeImage_GetColorsUsed", functions->GetColorsUsed, missing);
    LookUp(library, "FreeImage_GetDotsPerMeterX", functions->GetDotsPerMeterX, missing);
    LookUp(library, "FreeImage_GetDotsPerMeterY", functions->GetDotsPerMeterY, missing);
    LookUp(library, "FreeImage_GetColorType", functions->GetColorType, missing);
    LookUp(library, "FreeImage_GetTransparencyCount", functions->GetTransparencyCount, missing);
    LookUp(library, "FreeImage_IsTransparent", functions->IsTransparent, missing);
    LookUp(library, "FreeImage_HasBackgroundColor", functions->HasBackgroundColor, missing);
    LookUp(library, "FreeImage_GetMetadataCount", functions->GetMetadataCount, missing);
    LookUp(library, "FreeImage_FindFirstMetadata", functions->FindFirstMetadata, missing);
    LookUp(library, "FreeImage_GetTagKey", functions->GetTagKey, missing);
    LookUp(library, "FreeImage_TagToString", functions->TagToString, missing);
    LookUp(library, "FreeImage_FindNextMetadata", functions->FindNextMetadata, missing);
    LookUp(library, "FreeImage_FindCloseMetadata", functions->FindCloseMetadata, missing);
    LookUp(library, "FreeImage_CloseMemory", functions->CloseMemory, missing);
    LookUp(library, "FreeImage_MakeThumbnail", functions->MakeThumbnail, missing);
    LookUp(library, "FreeImage_OpenMemory", functions->OpenMemory, missing);
    LookUp(library, "FreeImage_Unload", functions->Unload, missing);
    LookUp(library, "FreeImage_SaveToMemory", functions->SaveToMemory, missing);
    LookUp(library, "FreeImage_AcquireMemory", functions->AcquireMemory, missing);
    if (!missing)
        return functions;
    // A missing function closes the handle, so no partly filled table is ever returned.
    dlclose(library);
    return nullptr;
}
} // namespace

const TalFreeImageLibrary* TalFreeImageLibrary::Get()
{
    // A function-local static is initialized once and thread-safely, so a failed load stays null
    // for the process and is never retried; a loaded library is never closed, which keeps its
    // pointers valid until exit.
    static const std::unique_ptr<const TalFreeImageLibrary> loaded = LoadFunctions();
    return loaded.get();
}

} // namespace TALFREEIMAGE
