// Any bytes as a picture, decoded in this process: shows how FreeImage
// itself copes with damaged files (the import never runs it in-process; see
// FuzzDescribeHelper.cpp). Named ".tga" so that unidentified content also
// takes the extension path.
#include "describers/TalFreeImage.h"
#include "tests/fuzz/FuzzArchiveFile.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file = FuzzFile(".tga", data, size);
    TALFREEIMAGE::TalFreeImage image;
    image.SetThumbnailPixelSize(128);
    if (image.Open(file.c_str()))
    {
        volatile std::size_t length =
            std::strlen(image.GetImageInfo()) + std::strlen(image.GetTagsInfo());
        (void)length;
        std::uint32_t bytes = 0;
        std::int32_t format = 0;
        image.GetThumbnail(bytes, format);
    }
    // The bitmap reader over memory, bounded by the real length.
    if (size >= 2 && data[0] == 'B' && data[1] == 'M' &&
        image.OpenFromMemory(data, static_cast<std::uint32_t>(size)))
        image.GetImageInfo();
    return 0;
}
