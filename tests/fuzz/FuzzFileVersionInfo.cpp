// Any bytes as an executable image, and as a version block on its own (so that
// the block parser is reached without a valid PE header in front of it).
#include "describers/TalFileVersionInfo.h"
#include "describers/TalVersionBlock.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TALFILEVERSIONINFO::TalFileVersionInfo info;
    if (info.OpenMemory(data, size))
        info.GetInfo();

    const std::vector<unsigned char> block(data, data + size);
    const TALVERSIONBLOCK::TalVersionBlock version(block);
    std::vector<unsigned char> translations;
    std::string text;
    version.QueryBinary("\\VarFileInfo\\Translation", translations);
    version.QueryString("\\StringFileInfo\\040904B0\\CompanyName", text);
    version.QueryString("\\StringFileInfo\\040904E4\\FileVersion", text);
    version.QueryString("\\", text);
    return 0;
}
