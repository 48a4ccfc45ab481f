// Lists an archive with one of our readers, one entry a line, for
// compare_with_bsdtar.py:  archive_lister zip|tar|rar|iso|other FILE
// Each line: "D" or "F", the size, the full name ("/"-separated; tab, line
// feed and backslash escaped as \t, \n, \\). Exit status 2 when the reader
// refuses the file, 3 when it raises (the message goes to standard error).

#include "archives/TalIso9660.h"
#include "archives/TalUnArchive.h"
#include "archives/TalUnRar.h"
#include "archives/TalUnTar.h"
#include "archives/TalUnZip.h"
#include "storage/TalException.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace
{

// Backslash is escaped along with tab and line feed, so a name holding a real backslash followed
// by "t" prints as "\\t" and can't be mistaken for an escaped tab.
void Print(bool folder, std::uint64_t size, const std::string& name)
{
    std::string escaped;
    for (char c : name)
    {
        if (c == '\t')
            escaped += "\\t";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\\')
            escaped += "\\\\";
        else
            escaped += c;
    }
    // The size goes through unsigned long long to match %llu on every platform.
    std::printf("%c\t%llu\t%s\n", folder ? 'D' : 'F', static_cast<unsigned long long>(size),
                escaped.c_str());
}

// The first node is a sentinel whose own fields are never printed; the list starts at its Next and
// ends at nullptr.
void PrintEntries(const TalArchiveEntry* sentinel)
{
    for (const TalArchiveEntry* entry = sentinel->Next; entry != nullptr; entry = entry->Next)
        Print(entry->IsFolder(), entry->Size, std::string(entry->FullName));
}

// A reader that refuses the file gives exit status 2; a TalException raised by Open or by listing
// reaches main and becomes 3.
template <typename Reader> int ListEntries(const char* file)
{
    Reader reader;
    if (!reader.Open(file))
        return 2;
    PrintEntries(reader.GetFileList());
    return 0;
}

int ListIso(const char* file)
{
    TalIso9660 reader;
    if (!reader.Open(file))
        return 2;
    std::int32_t count = 0;
    // The null check guards the loop even when count is positive; listing starts at index 1, so
    // record 0 is never printed.
    TALISO9660::FileSystemRecord* const* records = reader.GetFileList(count);
    std::map<std::int32_t, std::string> folders;
    for (std::int32_t i = 1; records != nullptr && i < count; ++i)
    {
        const TALISO9660::FileSystemRecord& record = *records[i];
        if (record.IsDirectory())
        {
            const std::string path = record.GetPath() + record.GetName();
            // Folder paths are recorded as folders appear, so later files can be placed under them
            // by ParentId.
            folders[record.Id] = path;
            Print(true, 0, path);
        }
        else
        {
            // A ParentId of 0 means the top level with no prefix. The extension is appended with a
            // dot only when present, so "boot" and "img" print as "boot.img".
            const std::string folder = record.ParentId == 0 ? "" : folders[record.ParentId] + "/";
            Print(false, record.GetSize(),
                  folder + record.GetName() +
                      (record.GetExt().empty() ? "" : "." + record.GetExt()));
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    // A wrong argument count exits with 1, the same status as an unknown kind.
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: archive_lister zip|tar|rar|iso|other FILE\n");
        return 1;
    }
    const std::string kind = argv[1];
    try
    {
        if (kind == "zip")
            return ListEntries<TalUnZip>(argv[2]);
        if (kind == "tar")
            return ListEntries<TalUnTar>(argv[2]);
        if (kind == "rar")
            return ListEntries<TalUnRar>(argv[2]);
        if (kind == "iso")
            return ListIso(argv[2]);
        if (kind == "other")
            return ListEntries<TalUnArchive>(argv[2]);
    }
    catch (const TalException& e)
    {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
    // Reached only when the kind matched none of the five names.
    std::fprintf(stderr, "unknown kind %s\n", argv[1]);
    return 1;
}
