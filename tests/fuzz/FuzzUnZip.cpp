/*
 * Writes the fuzzed bytes to a .zip file, opens it with TalUnZip and checks its listing with
 * CheckListing; a TalException counts as a refusal.
 */
#include "archives/TalUnZip.h"
#include "storage/TalException.h"
#include "tests/fuzz/FuzzArchiveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = FuzzFile(".zip", data, size);
    TalUnZip reader;
    try
    {
        if (reader.Open(path.c_str()))
        {
            reader.GetComment();
            CheckListing(reader.GetFileList());
        }
    }
    catch (const TalException&)
    {
    }
    return 0;
}
