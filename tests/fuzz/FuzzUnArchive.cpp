#include "archives/TalUnArchive.h"
#include "storage/TalException.h"
#include "tests/fuzz/FuzzArchiveFile.h"

#include <clocale>

// Exercises the libarchive layer for 7z, cpio, ar, Debian packages, RPM,
// CAB, LHA and XAR: libarchive tells the kind from the bytes, whatever the name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool locale = std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
    (void)locale;
    const std::string path = FuzzFile(".7z", data, size);
    TalUnArchive reader;
    try
    {
        if (reader.Open(path.c_str()))
        {
            if (!reader.GetComment().empty())
                std::abort();
            CheckListing(reader.GetFileList());
        }
        reader.Close();
    }
    catch (const TalException&)
    {
        std::abort(); // only a null name may raise
    }
    return 0;
}
