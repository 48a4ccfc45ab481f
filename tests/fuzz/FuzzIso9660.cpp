/*
 * Writes the fuzzed image to a file and opens it with TalIso9660. It then checks the returned file
 * list and aborts on three cases: a record whose Id is not its index, a directory with an
 * extension, or a directory path longer than MaxPathLength plus 256. A TalException counts as a
 * refusal of the input, not a failure.
 */
#include "archives/ISO9660Directory.h"
#include "archives/TalIso9660.h"
#include "storage/TalException.h"
#include "tests/fuzz/FuzzArchiveFile.h"

// The input is the image from sector 16 on (the volume descriptors); the
// system area in front of it is zeros.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // 16 × 2048 = 32768 zero bytes go in front of the input, so even an empty input gives a file
    // of exactly that size.
    std::string image(16 * 2048, '\0');
    image.append(reinterpret_cast<const char*>(data), size);
    const std::string path = FuzzFile(".iso", image.data(), image.size());
    TalIso9660 reader;
    try
    {
        if (reader.Open(path.c_str()))
        {
            reader.GetComment();
            std::int32_t count = 0;
            TALISO9660::FileSystemRecord* const* records = reader.GetFileList(count);
            for (std::int32_t i = 0; i < count; ++i)
            {
                const TALISO9660::FileSystemRecord* record = records[i];
                if (record->Id != i || (record->IsDirectory() && !record->GetExt().empty()))
                    std::abort();
                if (record->IsDirectory() &&
                    record->GetPath().size() > TalIso9660::MaxPathLength + 256)
                    std::abort();
            }
        }
    }
    catch (const TalException&)
    {
    }
    return 0;
}
