// Any bytes as a sound or movie file, described in this process: MediaInfo's
// description and FFmpeg's frames (the import runs them in a helper; see
// FuzzDescribeHelper.cpp).
#include "describers/TalMediaInfo.h"
#include "tests/fuzz/FuzzArchiveFile.h"

#include <clocale>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TALMEDIAINFO::TalMediaInfo* media = []
    {
        std::setlocale(LC_ALL, "C.UTF-8");
        return new TALMEDIAINFO::TalMediaInfo();
    }();
    const std::string file = FuzzFile(".bin", data, size);
    if (media->Open(file.c_str()))
    {
        volatile std::size_t length = std::strlen(media->GetDescription());
        (void)length;
        if (media->OpenAviFrames(2))
            for (int k = 0; k < 3; ++k)
            {
                std::uint32_t bytes = 0;
                media->GetAviFrame(k, bytes);
            }
    }
    media->Close();
    return 0;
}
