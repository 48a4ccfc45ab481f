#pragma once

#include "archives/TalArchiveEntry.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// Helpers for the archive reader tests: running the Debian tools that make
// the archives, and copying a reader's entry list into plain values.
namespace ArchiveTestSupport
{

struct Listed
{
    std::string FullName;
    std::string Name;
    std::string Path;
    std::string Ext;
    bool HasExt = false;
    std::int32_t Id = 0;
    std::int32_t ParentId = 0;
    std::uint64_t Size = 0;
    std::uint32_t Attributes = 0;
    std::uint32_t DateTime = 0;
    std::int32_t Kind = 0;
};

// Runs a shell command; returns its exit status.
int Shell(const std::string& command);
// Runs a shell command and returns what it wrote to standard output.
std::string Capture(const std::string& command);
// The text as one single-quoted shell word.
std::string Quote(const std::string& text);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// One line of "bsdtar -tv": the name (a folder's without its final "/", a
// link's without its target) and the size (0 for folders and devices).
struct ToolEntry
{
    std::string Name;
    std::uint64_t Size = 0;
    bool operator==(const ToolEntry&) const = default;
};
// A tool's name as the readers give it: without a leading "./"; false for
// the root's own entry ("." or "./"), which they leave out.
bool ReaderName(std::string& toolName);
// Runs a shell command that ends in "bsdtar -tv..." (in the UTF-8 locale)
// and reads what it lists, in archive order.
std::vector<ToolEntry> BsdtarListing(const std::string& command);
// The reader's entries in archive order (by Id) must be the tool's; the
// folders the names imply come after them. Fatal, so that callers may go on
// to use the names.
void ExpectSameListing(const std::vector<Listed>& entries, const std::vector<ToolEntry>& expected);

// Walks the next links from the sentinel, checking the previous links on the way.
std::vector<Listed> Walk(const TalArchiveEntry* sentinel);
const Listed* Find(const std::vector<Listed>& entries, const std::string& fullName);

// Names as libarchive and the tools give them: UTF-8, whatever LANG says.
void UseUtf8Locale();

void PrintTo(const ToolEntry& entry, std::ostream* out);

} // namespace ArchiveTestSupport
