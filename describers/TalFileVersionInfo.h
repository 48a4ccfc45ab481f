#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace TALFILEVERSIONINFO
{

// The version strings of an executable or library: the first translation that
// its version resource declares, twelve standard names, one "Name: value" line
// each for GetInfo. Texts are UTF-8, owned by the object, valid until the next
// getter call, Open or Close.
class TalFileVersionInfo
{
  public:
    TalFileVersionInfo();
    ~TalFileVersionInfo();
    TalFileVersionInfo(const TalFileVersionInfo&) = delete;
    TalFileVersionInfo& operator=(const TalFileVersionInfo&) = delete;

    // True when the file holds a version resource that declares a translation.
    // Only a null name raises.
    bool Open(const char* fileName);
    // The same for an executable image already in memory (the bytes are only
    // read during the call).
    bool OpenMemory(const unsigned char* data, std::size_t size);
    void Close();

    const char* GetValue(const char* name);
    const char* GetComments() { return GetValue("Comments"); }
    const char* GetCompanyName() { return GetValue("CompanyName"); }
    const char* GetFileDescription() { return GetValue("FileDescription"); }
    const char* GetFileVersion() { return GetValue("FileVersion"); }
    const char* GetInternalName() { return GetValue("InternalName"); }
    const char* GetLegalCopyright() { return GetValue("LegalCopyright"); }
    const char* GetLegalTrademarks() { return GetValue("LegalTrademarks"); }
    const char* GetOriginalFilename() { return GetValue("OriginalFilename"); }
    const char* GetPrivateBuild() { return GetValue("PrivateBuild"); }
    const char* GetProductName() { return GetValue("ProductName"); }
    const char* GetProductVersion() { return GetValue("ProductVersion"); }
    const char* GetSpecialBuild() { return GetValue("SpecialBuild"); }

    // The present, non-empty values in a fixed order, each line ended by LF.
    const char* GetInfo();

    // "\StringFileInfo\LLLLCCCC\" of the open file's first translation; empty when closed.
    const std::string& GetQueryPrefix() const { return _m_Prefix; }

  private:
    bool TakeBlock();

    std::string _m_FileName;
    std::string _m_Value;
    std::string _m_Prefix;
    std::vector<unsigned char> _m_Block;
};

} // namespace TALFILEVERSIONINFO
