/*
 * Helpers for the archive reader tests. Shell and Capture run commands through /bin/sh, and Quote
 * turns text into one single-quoted shell word for them. BsdtarListing turns "bsdtar -tv" output
 * into ToolEntry values, after normalising names with ReaderName as the readers do. Walk copies a
 * reader's linked entries into Listed values, and ExpectSameListing compares those, ordered by Id,
 * with the tool's list.
 */
#include "tests/archives/ArchiveTestSupport.h"

#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

namespace ArchiveTestSupport
{

int Shell(const std::string& command)
{
    const int status = std::system(command.c_str());
    // std::system returns a wait status. A command ended by a signal has no exit code, so it gives
    // -1 rather than a value that could pass for one.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Capture(const std::string& command)
{
    std::string output;
    // A failed popen gives the same empty string as a command that printed nothing.
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    std::array<char, 65536> buffer;
    std::size_t n;
    // Reads 64 KiB at a time until fread returns 0. The exit status returned by pclose is not
    // used.
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), n);
    pclose(pipe);
    return output;
}

std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // A file that cannot be opened gives an empty string rather than an error.
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<ToolEntry> BsdtarListing(const std::string& command)
{
    // The export covers the whole command, pipes included, so bsdtar prints names and dates in the
    // UTF-8 C locale the field split below expects.
    std::istringstream listing(Capture("export LC_ALL=C.UTF-8; " + command));
    std::vector<ToolEntry> entries;
    std::string line;
    while (std::getline(listing, line))
    {
        // mode, links, owner, group, size, month, day, time or year, name
        std::istringstream fields(line);
        std::string mode, links, owner, group, sizeText, month, day, time;
        // A line without the eight fields before the name, such as a blank line, is skipped.
        if (!(fields >> mode >> links >> owner >> group >> sizeText >> month >> day >> time))
            continue;
        std::string name;
        // getline keeps the rest of the line, spaces inside the name included. Only the single
        // separating space is dropped.
        std::getline(fields, name);
        if (!name.empty() && name[0] == ' ')
            name.erase(0, 1);
        // A symbolic link's name ends in " -> target" and a hard link's in " link to target".
        // Cutting at the last marker keeps any marker text that is part of the name itself.
        if (mode[0] == 'l')
            name = name.substr(0, name.rfind(" -> "));
        else if (name.find(" link to ") != std::string::npos)
            name = name.substr(0, name.rfind(" link to "));
        const bool folder = mode[0] == 'd';
        // Trailing slashes are removed from folder names, but a lone "/" is kept because of the
        // size > 1 check.
        while (folder && name.size() > 1 && name.back() == '/')
            name.pop_back();
        if (!ReaderName(name))
            continue;
        // A size field containing a comma counts as size 0, as folders do.
        const bool noSize = folder || sizeText.find(',') != std::string::npos;
        entries.push_back({name, noSize ? 0 : std::stoull(sizeText)});
    }
    return entries;
}

bool ReaderName(std::string& toolName)
{
    // Removes each leading "./" together with any slashes after it: ".//sub" finds 's' at index 3
    // and becomes "sub", "././x" becomes "x", and "./" becomes empty. A bare "." never matches, so
    // the final check rejects it.
    while (toolName.rfind("./", 0) == 0)
    {
        const std::size_t rest = toolName.find_first_not_of('/', 2);
        toolName.erase(0, rest == std::string::npos ? toolName.size() : rest);
    }
    return !toolName.empty() && toolName != ".";
}

void ExpectSameListing(const std::vector<Listed>& entries, const std::vector<ToolEntry>& expected)
{
    ASSERT_FALSE(expected.empty());
    // Slot 0 is unused. Ids must lie in 1..entries.size() so that each entry lands in its own
    // slot.
    std::vector<const Listed*> byId(entries.size() + 1, nullptr);
    for (const Listed& entry : entries)
    {
        ASSERT_GT(entry.Id, 0);
        ASSERT_LE(static_cast<std::size_t>(entry.Id), entries.size());
        byId[entry.Id] = &entry;
    }
    std::vector<ToolEntry> listed;
    for (std::size_t id = 1; id < byId.size(); ++id)
    {
        // The first expected.size() Ids must match the tool's entries in order. Each higher Id
        // must be a folder the reader added, with Attributes exactly 0x10.
        if (id <= expected.size())
            listed.push_back({byId[id]->FullName, byId[id]->Size});
        else
            EXPECT_EQ(byId[id]->Attributes, 0x10u)
                << "not an implied folder: " << byId[id]->FullName;
    }
    // Fatal, so a mismatch stops the calling test before it uses the names.
    ASSERT_EQ(listed, expected);
}

// Lets gtest print a ToolEntry in failure messages as "name (size)".
void PrintTo(const ToolEntry& entry, std::ostream* out)
{
    *out << entry.Name << " (" << entry.Size << ")";
}

std::vector<Listed> Walk(const TalArchiveEntry* sentinel)
{
    std::vector<Listed> entries;
    const TalArchiveEntry* previous = sentinel;
    // Starts after the sentinel. Each Prev must point to the entry before it, the sentinel for the
    // first one. Copying into Listed leaves the results usable after the list is cleared.
    for (const TalArchiveEntry* entry = sentinel->Next; entry != nullptr; entry = entry->Next)
    {
        EXPECT_EQ(entry->Prev, previous) << "broken previous link at " << entry->FullName;
        previous = entry;
        Listed listed;
        listed.FullName = std::string(entry->FullName);
        listed.Name = std::string(entry->Name);
        listed.Path = std::string(entry->Path);
        listed.Ext = std::string(entry->Ext);
        listed.HasExt = entry->HasExt;
        listed.Id = entry->Id;
        listed.ParentId = entry->ParentId;
        listed.Size = entry->Size;
        listed.Attributes = entry->Attributes;
        listed.DateTime = entry->DateTime;
        listed.Kind = entry->AttributeKind;
        entries.push_back(listed);
    }
    return entries;
}

const Listed* Find(const std::vector<Listed>& entries, const std::string& fullName)
{
    // Linear search: the first entry with that full name, or nullptr.
    for (const Listed& entry : entries)
        if (entry.FullName == fullName)
            return &entry;
    return nullptr;
}

void UseUtf8Locale()
{
    // Sets the process-wide C locale, which then affects every test that runs after it.
    std::setlocale(LC_ALL, "C.UTF-8");
}

} // namespace ArchiveTestSupport
