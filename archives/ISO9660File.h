/*
 * A file entry of an ISO 9660 image. Its size is the Size field, which TalIso9660 grows by each
 * further extent while MoreExtents is set. Setting a path does nothing, and the path reads empty.
 */
#pragma once

#include "archives/FileSystemRecord.h"

namespace TALISO9660
{

class ISO9660File : public FileSystemRecord
{
  public:
    bool IsDirectory() const override { return false; }
    std::uint64_t GetSize() const override { return Size; }
    const std::string& GetName() const override { return _m_Name; }
    const std::string& GetExt() const override { return _m_Ext; }
    const std::string& GetPath() const override;
    void SetName(const std::string& name) override { _m_Name = name; }
    void SetExt(const std::string& ext) override { _m_Ext = ext; }
    void SetPath(const std::string&) override {}

    // The last directory record read for this file said more extents follow.
    bool MoreExtents = false;

  private:
    std::string _m_Name;
    std::string _m_Ext;
};

} // namespace TALISO9660
