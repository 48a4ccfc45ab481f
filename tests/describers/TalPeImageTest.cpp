/*
 * Tests that TalPeImage pulls the version resource block out of small DLL images built in memory
 * by PeImageWriter, both from a buffer and from a copy written to a temporary folder. Each test
 * runs once for PE32 and once for PE32+, picked by the bool parameter. Layout finds header fields
 * in a generated image so that tests can damage exact fields or work out where the block ends.
 * ReadsVersion wraps opening from memory and reading, and the tests check the result on whole,
 * damaged, truncated and multi-resource images.
 */
#include "describers/TalPeImage.h"

#include "tests/describers/PeImageWriter.h"
#include "tests/describers/VersionBlockWriter.h"
#include "tests/support/TempDir.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

using TALPEIMAGE::TalPeImage;

namespace
{
using Bytes = std::vector<unsigned char>;

std::uint32_t Get32(const Bytes& b, std::size_t at)
{
    // Little-endian read; the top byte is widened to 32 bits first, because shifting a byte
    // promoted to int left by 24 can overflow int when its high bit is set.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}

void Put16(Bytes& b, std::size_t at, std::uint16_t v)
{
    b[at] = v & 0xFF;
    b[at + 1] = v >> 8;
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = (v >> (8 * i)) & 0xFF;
}

// Where the fields of a small DLL lie, found the way a loader finds them.
struct Layout
{
    std::size_t pe, optional, resourceDirectory, sections, rsrcSection, rsrcFile;
    std::uint32_t rsrcRva;

    explicit Layout(const Bytes& b)
    {
        // The dword at 0x3C gives the file offset of the PE signature.
        pe = Get32(b, 0x3C);
        // The optional header follows the 4-byte signature and the 20-byte file header.
        optional = pe + 24;
        // A magic of 0x20B marks PE32+, which has a longer fixed part before the data directories.
        const bool is64 = b[optional] == 0x0B && b[optional + 1] == 0x02;
        // Data directories start 112 bytes (PE32+) or 96 bytes (PE32) into the optional header,
        // and the resource directory is the third 8-byte entry, hence the extra 16.
        resourceDirectory = optional + (is64 ? 112 : 96) + 16;
        rsrcRva = Get32(b, resourceDirectory);
        // The section table follows the optional header, whose size is the word at pe+20.
        sections = optional + (b[pe + 20] | (b[pe + 21] << 8));
        const unsigned count = b[pe + 6] | (b[pe + 7] << 8);
        for (unsigned i = 0; i < count; ++i)
        {
            const std::size_t s = sections + 40 * i;
            // Each section header is 40 bytes; the one whose virtual address at +12 equals the
            // resource RVA holds the resources, and its raw data offset is at +20.
            if (Get32(b, s + 12) == rsrcRva)
            {
                rsrcSection = s;
                rsrcFile = Get32(b, s + 20);
            }
        }
    }
    // The file offset of the version resource's data entry (one entry per level).
    std::size_t DataEntry(const Bytes& b) const
    {
        // Follows the first entry at each of the three levels (type, name, language). An entry's
        // offset is its second dword, just after the 16-byte directory header, and is relative to
        // the section start once the subdirectory bit is cleared.
        std::size_t directory = rsrcFile;
        for (int level = 0; level < 3; ++level)
            directory = rsrcFile + (Get32(b, directory + 16 + 4) & 0x7FFFFFFF);
        return directory;
    }
};

// The block found is copied out even when reading fails, so callers can check that a failure
// leaves it empty.
bool ReadsVersion(const Bytes& image, Bytes* block = nullptr)
{
    TalPeImage pe;
    pe.OpenMemory(image.data(), image.size());
    Bytes found;
    const bool ok = pe.ReadVersionResource(found);
    if (block != nullptr)
        *block = found;
    return ok;
}

PeImageWriter::Resource Resource(std::uint32_t type, std::uint32_t name, std::uint32_t language,
                                 const Bytes& data)
{
    PeImageWriter::Resource resource;
    resource.type = type;
    resource.name = name;
    resource.language = language;
    resource.data = data;
    return resource;
}

class TalPeImageTest : public ::testing::TestWithParam<bool>
{
  protected:
    void SetUp() override
    {
        VersionBlockWriter::Version version;
        version.tables = {{"040904B0", {{"CompanyName", u"Example"}}}};
        version.translations = {{0x409, 1200}};
        // The parameter selects PE32+ when true, matching the instance names below.
        _m_Image = PeImageWriter::ResourceDll(
            {Resource(PeImageWriter::TypeVersion, 1, 0x409, VersionBlockWriter::Block(version))},
            GetParam());
        // A file copy of the same image lets the file path be compared with the memory path.
        _m_Dir.Write("v.dll", std::string(_m_Image.begin(), _m_Image.end()));
    }

    TempDir _m_Dir;
    Bytes _m_Image;
};
} // namespace

TEST_P(TalPeImageTest, FindsTheVersionBlockInFilesAndMemory)
{
    Bytes fromMemory;
    ASSERT_TRUE(ReadsVersion(_m_Image, &fromMemory));
    ASSERT_GE(fromMemory.size(), 40u);
    // The block opens with three words (length, value length, type), so its key starts at byte 6.
    EXPECT_EQ(fromMemory[6], 'V'); // the key "VS_VERSION_INFO" in UTF-16
    // The first word is the block's length and has to match the number of bytes returned.
    EXPECT_EQ(fromMemory[0] | (fromMemory[1] << 8), fromMemory.size());

    TalPeImage pe;
    ASSERT_TRUE(pe.OpenFile(_m_Dir.File("v.dll")));
    Bytes fromFile;
    ASSERT_TRUE(pe.ReadVersionResource(fromFile));
    EXPECT_EQ(fromFile, fromMemory);
    EXPECT_FALSE(pe.OpenFile(_m_Dir.File("missing.dll")));
    EXPECT_FALSE(pe.OpenFile(_m_Dir.Path().string())); // a folder
}

TEST_P(TalPeImageTest, LyingHeadersGiveFalse)
{
    const Layout at(_m_Image);
    const std::size_t entry = at.DataEntry(_m_Image);
    // Each case damages one field that the reader must check before trusting it.
    const struct
    {
        const char* name;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"no MZ", [&](Bytes& b) { b[0] = 'X'; }},
        {"PE header past the end", [&](Bytes& b) { Put32(b, 0x3C, 0xFFFFFFF0u); }},
        {"no PE signature", [&](Bytes& b) { b[at.pe + 1] = 'X'; }},
        {"unknown optional header", [&](Bytes& b) { Put16(b, at.optional, 0x107); }},
        {"optional header too small", [&](Bytes& b) { Put16(b, at.pe + 20, 64); }},
        {"no resource directory", [&](Bytes& b) { Put32(b, at.resourceDirectory, 0); }},
        {"resources in no section", [&](Bytes& b) { Put32(b, at.resourceDirectory, 0x7FFF0000u); }},
        {"no sections", [&](Bytes& b) { Put16(b, at.pe + 6, 0); }},
        {"section table past the end", [&](Bytes& b) { Put16(b, at.pe + 6, 0xFFFF); }},
        {"section data past the end",
         [&](Bytes& b) { Put32(b, at.rsrcSection + 20, 0xFFFFFF00u); }},
        {"section raw size of zero", [&](Bytes& b) { Put32(b, at.rsrcSection + 16, 0); }},
        {"directory claiming 131070 entries",
         [&](Bytes& b)
         {
             // The named and id entry counts sit at +12 and +14 of a directory, so two words of
             // 0xFFFF claim 131070 entries.
             Put16(b, at.rsrcFile + 12, 0xFFFF);
             Put16(b, at.rsrcFile + 14, 0xFFFF);
         }},
        {"type entry looping back to the root",
         [&](Bytes& b) { Put32(b, at.rsrcFile + 16 + 4, 0x80000000u); }},
        {"data entry where a directory belongs", [&](Bytes& b)
         { Put32(b, at.rsrcFile + 16 + 4, Get32(b, at.rsrcFile + 20) & 0x7FFFFFFF); }},
        {"data of size zero", [&](Bytes& b) { Put32(b, entry + 4, 0); }},
        {"data of 2 GiB", [&](Bytes& b) { Put32(b, entry + 4, 0x7FFFFFFFu); }},
        {"data past its section", [&](Bytes& b) { Put32(b, entry, 0xFFFFFFF0u); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case damages a fresh copy, so no case hides or adds to the damage of another.
        Bytes damaged = _m_Image;
        c.damage(damaged);
        EXPECT_FALSE(ReadsVersion(damaged));
    }
}

TEST_P(TalPeImageTest, TruncatedFilesGiveFalseUntilTheBlockIsWhole)
{
    Bytes block;
    ASSERT_TRUE(ReadsVersion(_m_Image, &block));
    const Layout at(_m_Image);
    // The data entry's RVA, rebased from the section RVA to the section's file offset, gives the
    // block's file offset. For example, RVA 0x2058, section RVA 0x2000 and file offset 0x400 put
    // the block at 0x458, and a 0x100-byte block ends at 0x558.
    const std::size_t blockEnd =
        Get32(_m_Image, at.DataEntry(_m_Image)) - at.rsrcRva + at.rsrcFile + block.size();
    // Cut lengths step by 7 to sample many sizes without trying every one.
    for (std::size_t size = 0; size < _m_Image.size(); size += 7)
    {
        const Bytes cut(_m_Image.begin(), _m_Image.begin() + static_cast<std::ptrdiff_t>(size));
        // The section table promises raw data up to the section's end, so a
        // cut inside the section is damage even after the block.
        if (size < blockEnd)
        {
            EXPECT_FALSE(ReadsVersion(cut)) << size;
        }
    }
}

// Among several resources the version block is chosen as the Windows loader
// chooses it: the version type only; the name 1, else the first; the neutral
// language, then US English, else the first.
TEST_P(TalPeImageTest, ChoosesTheVersionResourceAsTheLoaderDoes)
{
    // One-byte payloads show which resource was picked.
    const Bytes a{'a'}, b{'b'}, c{'c'};
    const std::uint32_t version = PeImageWriter::TypeVersion;
    const std::uint32_t data = PeImageWriter::TypeRcData;
    const struct
    {
        const char* name;
        std::vector<PeImageWriter::Resource> resources;
        Bytes chosen; // empty: none
    } cases[] = {
        {"after another type", {Resource(data, 1, 0x409, a), Resource(version, 1, 0x409, b)}, b},
        {"another type only", {Resource(data, 1, 0x409, a)}, {}},
        {"name 1 listed after 2",
         {Resource(version, 2, 0x409, a), Resource(version, 1, 0x409, b)},
         b},
        {"no name 1: the first",
         {Resource(version, 2, 0x409, a), Resource(version, 3, 0x409, b)},
         a},
        {"neutral listed after English and German",
         {Resource(version, 1, 0x407, a), Resource(version, 1, 0x409, b),
          Resource(version, 1, 0, c)},
         c},
        {"English before German",
         {Resource(version, 1, 0x407, a), Resource(version, 1, 0x409, b)},
         b},
        {"neither: the first", {Resource(version, 1, 0x407, a), Resource(version, 1, 0x40C, b)}, a},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        Bytes found;
        // Success is expected exactly when a block should be chosen, and a failed read must leave
        // the output empty.
        EXPECT_EQ(ReadsVersion(PeImageWriter::ResourceDll(row.resources, GetParam()), &found),
                  !row.chosen.empty());
        EXPECT_EQ(found, row.chosen);
    }
}

// Names each instance after its format, so failures show whether PE32 or PE32+ broke.
INSTANTIATE_TEST_SUITE_P(Pe32AndPe32Plus, TalPeImageTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Pe32Plus" : "Pe32"; });
