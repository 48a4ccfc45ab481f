// Any bytes as a picture (QUARNEL_FUZZ_MEDIA 0) or a movie (1), described the
// way the import does it: through a describe helper process. Whatever the
// decoders do with the file, this calling process must not crash, hang or
// grow; a lost file only costs its description. The helper's own faults are
// logged and counted in QUARNEL_FUZZ_LOG (default: standard error).
#include "describers/TalDescribeHelper.h"
#include "tests/fuzz/FuzzArchiveFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TalDescribeHelper* helper = []
    {
        TalDescribeHelperOptions options;
        options.TimeoutMs = 10000;
        // Sanitizers reserve terabytes of address space: no address-space limit here.
        options.MemoryLimitBytes = 0;
        static std::FILE* log = std::getenv("QUARNEL_FUZZ_LOG") != nullptr
                                    ? std::fopen(std::getenv("QUARNEL_FUZZ_LOG"), "a")
                                    : stderr;
        options.Log = [](const std::string& line)
        {
            std::fprintf(log, "%s\n", line.c_str());
            std::fflush(log);
        };
        return new TalDescribeHelper(options);
    }();
    TalDescribeRequest request;
    request.RequestKind =
        QUARNEL_FUZZ_MEDIA ? TalDescribeRequest::Kind::Media : TalDescribeRequest::Kind::Image;
    request.FileName = FuzzFile(QUARNEL_FUZZ_MEDIA ? ".bin" : ".tga", data, size);
    request.FrameCount = 2;
    const TalDescribeResult result = helper->Describe(request);
    if (!result.Described && !result.Text.empty())
        std::abort();
    return 0;
}
