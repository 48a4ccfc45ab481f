// Prints what the describers make of files, for comparisons with other tools:
//   describe_tool pdf|exe|html|text|image|media FILE...
#include "describers/TalFileVersionInfo.h"
#include "describers/TalFreeImage.h"
#include "describers/TalHtmlConverter.h"
#include "describers/TalMediaInfo.h"
#include "describers/TalPdfInfo.h"
#include "describers/TalTextReader.h"
#include "storage/TalException.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// The kind picks a reader; any kind not named here, "text" included, falls through to
// TalTextReader. A file a reader won't open gives "(no description)" instead of an error.
std::string Describe(const char* kind, const char* file)
{
    if (std::strcmp(kind, "pdf") == 0)
    {
        TALPDFINFO::TalPdfInfo reader;
        return reader.Open(file) ? reader.GetInfo() : "(no description)";
    }
    if (std::strcmp(kind, "exe") == 0)
    {
        TALFILEVERSIONINFO::TalFileVersionInfo reader;
        return reader.Open(file) ? reader.GetInfo() : "(no description)";
    }
    if (std::strcmp(kind, "image") == 0)
    {
        TALFREEIMAGE::TalFreeImage reader;
        // The thumbnail size is set before Open; the result is the image information followed
        // directly by the tags.
        reader.SetThumbnailPixelSize(128);
        if (!reader.Open(file))
            return "(no description)";
        std::string text = reader.GetImageInfo();
        return text + reader.GetTagsInfo();
    }
    if (std::strcmp(kind, "media") == 0)
    {
        TALMEDIAINFO::TalMediaInfo reader;
        return reader.Open(file) ? reader.GetDescription() : "(no description)";
    }
    if (std::strcmp(kind, "html") == 0)
    {
        TALHTMLCONVERTER::TalHtmlConverter reader;
        return reader.Open(file) ? reader.Convert() : "(no description)";
    }
    TALTEXTREADER::TalTextReader reader;
    return reader.Open(file) ? reader.GetHead() : "(no description)";
}
} // namespace

int main(int argc, char** argv)
{
    // MediaInfo reads paths and writes texts in the locale's encoding.
    std::setlocale(LC_ALL, "C.UTF-8");
    // At least one file must follow the kind; otherwise the tool exits with 2.
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s pdf|exe|html|text|image|media FILE...\n", argv[0]);
        return 2;
    }
    for (int i = 2; i < argc; ++i)
    {
        // Each file is handled on its own, so an exception for one file prints "(error)" under its
        // header and the rest still run.
        try
        {
            std::printf("== %s\n%s\n", argv[i], Describe(argv[1], argv[i]).c_str());
        }
        catch (const TalException& e)
        {
            std::printf("== %s\n(error) %s\n", argv[i], e.what());
        }
    }
    // The status is 0 even when some files failed or had no description.
    return 0;
}
