#include "archives/TalUnRar.h"
#include "storage/TalException.h"
#include "tests/fuzz/FuzzArchiveFile.h"

#include <clocale>

// Exercises the RAR layer: our own header walk and comment decoding, and
// libarchive behind them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool locale = std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
    (void)locale;
    const std::string path = FuzzFile(".rar", data, size);
    TalUnRar reader;
    try
    {
        if (reader.Open(path.c_str()))
        {
            reader.GetComment();
            CheckListing(reader.GetFileList());
        }
        reader.Close();
    }
    catch (const TalException&)
    {
    }
    return 0;
}
