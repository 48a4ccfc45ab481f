#pragma once

#include <filesystem>
#include <string>

// A fresh folder under the system temporary folder, removed with its content
// when the object goes; every test works inside one so ctest -j is safe.
class TempDir
{
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return _m_Path; }
    std::string File(const std::string& name) const { return (_m_Path / name).string(); }
    // Writes bytes to a file inside the folder and returns its full path.
    std::string Write(const std::string& name, const std::string& bytes) const;

  private:
    std::filesystem::path _m_Path;
};
