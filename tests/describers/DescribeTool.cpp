// Prints what the describers make of files, for comparisons with other tools:
//   describe_tool pdf|exe|html|text FILE...
#include "describers/TalFileVersionInfo.h"
#include "describers/TalHtmlConverter.h"
#include "describers/TalPdfInfo.h"
#include "describers/TalTextReader.h"
#include "storage/TalException.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Chooses a reader by the kind word; any word other than pdf, exe or html, a misspelt one
// included, falls through to the text reader.
std::string Describe(const char* kind, const char* file)
{
    if (std::strcmp(kind, "pdf") == 0)
    {
        TALPDFINFO::TalPdfInfo reader;
        // A file the reader cannot open prints a placeholder instead of a description.
        return reader.Open(file) ? reader.GetInfo() : "(no description)";
    }
    if (std::strcmp(kind, "exe") == 0)
    {
        TALFILEVERSIONINFO::TalFileVersionInfo reader;
        return reader.Open(file) ? reader.GetInfo() : "(no description)";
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
    // At least a kind and one file are needed.
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s pdf|exe|html|text FILE...\n", argv[0]);
        return 2;
    }
    // Files start at argv[2], since argv[1] is the kind used for every one of them.
    for (int i = 2; i < argc; ++i)
    {
        // A TalException is caught per file, so one failing file is reported and the rest are
        // still described; other exception types are not caught here.
        try
        {
            std::printf("== %s\n%s\n", argv[i], Describe(argv[1], argv[i]).c_str());
        }
        catch (const TalException& e)
        {
            std::printf("== %s\n(error) %s\n", argv[i], e.what());
        }
    }
    return 0;
}
