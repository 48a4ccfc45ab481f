// Any bytes as a PDF file: Open and GetInfo must end, and never read outside
// their buffers, whatever the cross-reference data says.
#include "describers/TalPdfInfo.h"
#include "storage/TalMemoryStream.h"

#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto stream = std::make_unique<TalMemoryStream>();
    stream->Write(data, static_cast<std::int32_t>(size));
    TALPDFINFO::TalPdfInfo reader;
    if (reader.OpenStream(std::move(stream)))
    {
        const char* info = reader.GetInfo();
        volatile std::size_t length = std::strlen(info);
        (void)length;
    }
    return 0;
}
