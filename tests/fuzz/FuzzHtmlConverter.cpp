// Any bytes as an HTML page, 8-bit or (with a byte-order mark) UTF-16; the
// first byte also picks the line limit.
#include "describers/TalHtmlConverter.h"
#include "storage/TalMemoryStream.h"

#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TALHTMLCONVERTER::TalHtmlConverter converter;
    if (size > 0)
        converter.SetMaxLines(data[0] % 70);
    auto stream = std::make_unique<TalMemoryStream>();
    stream->Write(data, static_cast<std::int32_t>(size));
    stream->SetPosition(0);
    if (converter.OpenStream(std::move(stream)))
    {
        const char* text = converter.Convert();
        if (std::strlen(text) > TALHTMLCONVERTER::TalHtmlConverter::MaxChars)
            __builtin_trap();
    }
    return 0;
}
