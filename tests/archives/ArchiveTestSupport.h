#pragma once

#include "archives/TalArchiveEntry.h"

#include <cstdint>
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

// Walks the next links from the sentinel, checking the previous links on the way.
std::vector<Listed> Walk(const TalArchiveEntry* sentinel);
const Listed* Find(const std::vector<Listed>& entries, const std::string& fullName);

// Names as libarchive and the tools give them: UTF-8, whatever LANG says.
void UseUtf8Locale();

} // namespace ArchiveTestSupport
