#pragma once

#include "archives/FileSystemRecord.h"

#include <vector>

namespace TALISO9660
{

class ISO9660Directory : public FileSystemRecord
{
  public:
    bool IsDirectory() const override { return true; }
    std::uint64_t GetSize() const override { return 0; }
    const std::string& GetName() const override { return _m_Name; }
    const std::string& GetExt() const override;
    const std::string& GetPath() const override { return _m_Path; }
    void SetName(const std::string& name) override { _m_Name = name; }
    void SetExt(const std::string&) override {}
    void SetPath(const std::string& path) override { _m_Path = path; }

    // The containing folder, null for the root; the children in the order found.
    // Both point into the reader's entries.
    ISO9660Directory* Parent = nullptr;
    std::vector<FileSystemRecord*> Children;

  private:
    std::string _m_Name;
    std::string _m_Path;
};

} // namespace TALISO9660
