/*
 * Creates a unique folder under the system temporary folder with mkdtemp and removes it with its
 * whole content when the object is destroyed; Write puts test data into that folder.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quarnel-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer itself, so pattern holds the real folder name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    _m_Path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored; // a leftover folder must not fail a test that passed
    // Write permission is added back first, so folders that a test made read-only can still be
    // emptied and removed.
    std::filesystem::permissions(_m_Path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(_m_Path, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const
{
    const std::string path = File(name);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}
