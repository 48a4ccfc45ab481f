/*
 * Builds a resource-only DLL in memory. ResourceSection first lays out the .rsrc content
 * (directory tree, data entries and data) with offsets relative to the section. ResourceDll then
 * sizes the file from it, writes the DOS header and stub, the COFF and optional headers and one
 * section header, and copies the section to SectionOffset. Put16, Put32 and Put64 write
 * little-endian values into a buffer that is already sized, so every offset written must lie
 * inside it.
 */
#include "tests/describers/PeImageWriter.h"

#include <algorithm>
#include <string>

namespace
{
using Bytes = PeImageWriter::Bytes;

constexpr std::uint32_t FileAlignment = 0x200;
constexpr std::uint32_t SectionAlignment = 0x1000;
// WriteDosHeader stores this offset at 0x3C so that readers find the PE signature there.
constexpr std::uint32_t PeOffset = 0x80;
// In a resource directory entry, this high bit marks an offset that points at another directory
// rather than at a data entry.
constexpr std::uint32_t Subdirectory = 0x80000000u;

void Put16(Bytes& b, std::size_t at, std::uint32_t v)
{
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = (v >> (8 * i)) & 0xFF;
}

void Put64(Bytes& b, std::size_t at, std::uint64_t v)
{
    Put32(b, at, static_cast<std::uint32_t>(v));
    Put32(b, at + 4, static_cast<std::uint32_t>(v >> 32));
}

// Rounds up to a multiple of `to`, which must be nonzero; for example, Align(0x2A1, 0x200) =
// (0x2A1 + 0x1FF) / 0x200 * 0x200 = 0x400, and Align(0, x) stays 0.
std::uint32_t Align(std::uint32_t value, std::uint32_t to)
{
    return (value + to - 1) / to * to;
}

// The DOS header pointing at the PE header, and the usual stub program.
void WriteDosHeader(Bytes& b)
{
    const unsigned char header[] = {'M',  'Z', 0x90, 0,    3, 0, 0, 0, 4, 0, 0, 0,   0xFF,
                                    0xFF, 0,   0,    0xB8, 0, 0, 0, 0, 0, 0, 0, 0x40};
    std::copy(std::begin(header), std::end(header), b.begin());
    Put32(b, 0x3C, PeOffset);
    const unsigned char stub[] = {0x0E, 0x1F, 0xBA, 0x0E, 0x00, 0xB4, 0x09,
                                  0xCD, 0x21, 0xB8, 0x01, 0x4C, 0xCD, 0x21};
    std::copy(std::begin(stub), std::end(stub), b.begin() + 0x40);
    const std::string message = "This program cannot be run in DOS mode.\r\r\n$";
    // The 14-byte stub starts at 0x40 and this 43-byte message follows it, ending at 0x79, before
    // the PE header at 0x80.
    std::copy(message.begin(), message.end(), b.begin() + 0x40 + sizeof stub);
}
// The .rsrc section's content, placed at SectionRva.
Bytes ResourceSection(const std::vector<PeImageWriter::Resource>& resources)
{
    // The tree keeps the order in which types, names and languages first appear.
    struct Name
    {
        std::uint32_t id;
        std::vector<const PeImageWriter::Resource*> languages;
    };
    struct Type
    {
        std::uint32_t id;
        std::vector<Name> names;
    };
    // Resources sharing a type, name and language are not merged: each one gets its own language
    // entry.
    std::vector<Type> tree;
    for (const PeImageWriter::Resource& resource : resources)
    {
        auto type = std::find_if(tree.begin(), tree.end(),
                                 [&](const Type& t) { return t.id == resource.type; });
        if (type == tree.end())
            type = tree.insert(tree.end(), Type{resource.type, {}});
        auto name = std::find_if(type->names.begin(), type->names.end(),
                                 [&](const Name& n) { return n.id == resource.name; });
        if (name == type->names.end())
            name = type->names.insert(type->names.end(), Name{resource.name, {}});
        // Pointers into the caller's vector are used only while this function runs.
        name->languages.push_back(&resource);
    }

    // Directories first, breadth first, then the data entries, then the data.
    auto directorySize = [](std::size_t entries)
    { return static_cast<std::uint32_t>(16 + 8 * entries); };
    // Layout: the root at 0, each type's name directory, each name's language directory, then one
    // 16-byte data entry per resource. For one resource that gives 24 + 24 + 24 bytes of
    // directories, a data entry at 72, and 88 bytes in all.
    std::uint32_t size = directorySize(tree.size());
    std::vector<std::uint32_t> nameDirectories;
    for (const Type& type : tree)
    {
        nameDirectories.push_back(size);
        size += directorySize(type.names.size());
    }
    std::vector<std::uint32_t> languageDirectories;
    for (const Type& type : tree)
        for (const Name& name : type.names)
        {
            languageDirectories.push_back(size);
            size += directorySize(name.languages.size());
        }
    std::uint32_t dataEntry = size;
    size += static_cast<std::uint32_t>(16 * resources.size());

    // Zero-filled, so the directory fields not set below (characteristics, stamp, versions, the
    // count of named entries) stay 0.
    Bytes b(size, 0);
    // A directory header and its entries, all named by number.
    auto directory = [&](std::uint32_t at, std::size_t entries)
    {
        // Offset 14 holds the count of entries named by number; only such entries are written.
        Put16(b, at + 14, static_cast<std::uint32_t>(entries));
        return at + 16;
    };
    auto entry = [&](std::uint32_t& at, std::uint32_t id, std::uint32_t offset)
    {
        Put32(b, at, id);
        Put32(b, at + 4, offset);
        at += 8;
    };
    std::uint32_t typeEntry = directory(0, tree.size());
    std::size_t nameIndex = 0;
    // nameIndex walks languageDirectories in the same type-then-name order used to fill it, and
    // dataEntry advances 16 bytes per resource in the same order.
    for (std::size_t t = 0; t < tree.size(); ++t)
    {
        entry(typeEntry, tree[t].id, Subdirectory | nameDirectories[t]);
        std::uint32_t nameEntry = directory(nameDirectories[t], tree[t].names.size());
        for (const Name& name : tree[t].names)
        {
            const std::uint32_t languageDirectory = languageDirectories[nameIndex++];
            entry(nameEntry, name.id, Subdirectory | languageDirectory);
            std::uint32_t languageEntry = directory(languageDirectory, name.languages.size());
            for (const PeImageWriter::Resource* resource : name.languages)
            {
                entry(languageEntry, resource->language, dataEntry);
                // The data, 8-byte aligned after everything before it.
                b.resize(Align(static_cast<std::uint32_t>(b.size()), 8), 0);
                // The data entry holds an address within the image (SectionRva plus the data's
                // offset), not a file offset; in the one-resource case the data sits at 88, so
                // this is 0x1058.
                Put32(b, dataEntry,
                      PeImageWriter::SectionRva + static_cast<std::uint32_t>(b.size()));
                Put32(b, dataEntry + 4, static_cast<std::uint32_t>(resource->data.size()));
                b.insert(b.end(), resource->data.begin(), resource->data.end());
                dataEntry += 16;
            }
        }
    }
    return b;
}
} // namespace

Bytes PeImageWriter::ResourceDll(const std::vector<Resource>& resources, bool is64)
{
    const Bytes section = ResourceSection(resources);
    const auto sectionSize = static_cast<std::uint32_t>(section.size());
    // The file ends at the section's file-aligned end, zero-padded.
    const std::uint32_t rawSize = Align(sectionSize, FileAlignment);
    // PE32+ makes the image base and the four stack and heap sizes wider and drops BaseOfData,
    // adding 16 bytes, so 224 becomes 240; both include the 16 data directories of 8 bytes.
    const std::uint32_t optionalSize = is64 ? 240 : 224;

    Bytes b(SectionOffset + rawSize, 0);
    WriteDosHeader(b);

    // COFF header: machine, one section, the optional header's size, and
    // "executable image, DLL" (plus "32-bit machine" or "large addresses").
    b[PeOffset] = 'P';
    b[PeOffset + 1] = 'E';
    // The signature's two zero bytes after "PE" come from the zero fill.
    const std::size_t coff = PeOffset + 4;
    Put16(b, coff, is64 ? 0x8664 : 0x014C);
    Put16(b, coff + 2, 1);
    Put16(b, coff + 16, optionalSize);
    Put16(b, coff + 18, is64 ? 0x2022 : 0x2102);

    // The optional header; PE32+ drops BaseOfData and widens the image base
    // and the stack and heap sizes to 64 bits, moving everything after them.
    const std::size_t o = coff + 20;
    // 0x10B marks PE32 and 0x20B marks PE32+.
    Put16(b, o, is64 ? 0x20B : 0x10B);
    b[o + 2] = 2; // linker version 2.40
    b[o + 3] = 40;
    Put32(b, o + 8, rawSize);     // SizeOfInitializedData
    Put32(b, o + 20, SectionRva); // BaseOfCode
    // Both branches advance 8 bytes, so SectionAlignment lands at o + 32 for either format.
    std::size_t at = o + 24;
    if (is64)
    {
        Put64(b, at, 0x180000000ull);
        at += 8;
    }
    else
    {
        Put32(b, at, SectionRva); // BaseOfData
        Put32(b, at + 4, 0x10000000u);
        at += 8;
    }
    Put32(b, at, SectionAlignment);
    Put32(b, at + 4, FileAlignment);
    Put16(b, at + 8, 4);  // operating system version 4.0
    Put16(b, at + 16, 5); // subsystem version 5.2
    Put16(b, at + 18, 2);
    // One resource of 88 bytes gives 0x1000 + Align(88, 0x1000) = 0x2000.
    Put32(b, at + 24, SectionRva + Align(sectionSize, SectionAlignment)); // SizeOfImage
    Put32(b, at + 28, SectionOffset);                                     // SizeOfHeaders
    Put16(b, at + 36, 3);                                                 // console subsystem
    at += 40;
    // In order: stack reserve, stack commit, heap reserve, heap commit; each is 4 bytes in PE32
    // and 8 in PE32+.
    const std::uint64_t sizes[] = {0x200000, 0x1000, 0x100000, 0x1000}; // stack, heap
    for (const std::uint64_t value : sizes)
    {
        if (is64)
            Put64(b, at, value);
        else
            Put32(b, at, static_cast<std::uint32_t>(value));
        at += is64 ? 8 : 4;
    }
    at += 4;          // LoaderFlags
    Put32(b, at, 16); // NumberOfRvaAndSizes
    at += 4;
    // Data directory 2 is the resource table; each directory is an address and a size, 8 bytes.
    Put32(b, at + 2 * 8, SectionRva); // the resource directory
    Put32(b, at + 2 * 8 + 4, sectionSize);
    // Skipping all 16 directories reaches the section table, at 0x178 for PE32 and 0x188 for
    // PE32+. Its 40 bytes end before SectionOffset at 0x200.
    at += 16 * 8;

    // The one section: .rsrc, initialized data, readable.
    const std::string name = ".rsrc";
    // The five-character name leaves the rest of the 8-byte field zero.
    std::copy(name.begin(), name.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    Put32(b, at + 8, sectionSize);
    Put32(b, at + 12, SectionRva);
    Put32(b, at + 16, rawSize);
    Put32(b, at + 20, SectionOffset);
    Put32(b, at + 36, 0x40000040u);

    // The section's padding up to rawSize stays zero.
    std::copy(section.begin(), section.end(), b.begin() + SectionOffset);
    return b;
}
