/*
 * Reads the version resource of an executable image, from a file or from memory, keeps its raw
 * block, and answers string queries under the first translation it declares. Open and OpenMemory
 * both clear earlier state, fill the block, and then call TakeBlock, which builds the query
 * prefix. GetValue and GetInfo look names up under that prefix. Every pointer they return points
 * into _m_Value, so each getter call replaces the text of the one before.
 */
#include "describers/TalFileVersionInfo.h"

#include "describers/TalPeImage.h"
#include "describers/TalVersionBlock.h"
#include "storage/TalException.h"

#include <cstdio>

namespace TALFILEVERSIONINFO
{

using TALPEIMAGE::TalPeImage;
using TALVERSIONBLOCK::TalVersionBlock;

TalFileVersionInfo::TalFileVersionInfo() = default;

TalFileVersionInfo::~TalFileVersionInfo() = default;

bool TalFileVersionInfo::Open(const char* fileName)
{
    if (fileName == nullptr)
        throw TalException("[TalFileVersionInfo::Open] FileName is null");
    // Cleared first so that no block or prefix from an earlier file remains.
    Close();
    _m_FileName = fileName;
    TalPeImage image;
    if (!image.OpenFile(_m_FileName) || !image.ReadVersionResource(_m_Block))
        return false;
    return TakeBlock();
}

bool TalFileVersionInfo::OpenMemory(const unsigned char* data, std::size_t size)
{
    Close();
    TalPeImage image;
    image.OpenMemory(data, size);
    if (!image.ReadVersionResource(_m_Block))
        return false;
    return TakeBlock();
}

bool TalFileVersionInfo::TakeBlock()
{
    std::vector<unsigned char> translations;
    // Each translation entry is four bytes: a 16-bit language, then a 16-bit code page, both
    // little-endian. Fewer than four bytes means there is no usable entry, and the block is
    // dropped.
    if (!TalVersionBlock(_m_Block).QueryBinary("\\VarFileInfo\\Translation", translations) ||
        translations.size() < 4)
    {
        _m_Block.clear();
        return false;
    }
    const unsigned language = translations[0] | (translations[1] << 8);
    const unsigned codePage = translations[2] | (translations[3] << 8);
    char prefix[64];
    // For example, the bytes 09 04 B0 04 give language 0x0409 and code page 0x04B0, which makes
    // the prefix \StringFileInfo\040904B0\.
    std::snprintf(prefix, sizeof prefix, "\\StringFileInfo\\%04X%04X\\", language, codePage);
    _m_Prefix = prefix;
    return true;
}

void TalFileVersionInfo::Close()
{
    _m_Block.clear();
    _m_Prefix.clear();
    _m_FileName.clear();
    _m_Value.clear();
}

const char* TalFileVersionInfo::GetValue(const char* name)
{
    _m_Value.clear();
    // An empty prefix means no file is open or the last open failed, so every name gets an empty
    // string.
    if (name == nullptr || _m_Prefix.empty())
        return _m_Value.c_str();
    if (!TalVersionBlock(_m_Block).QueryString(_m_Prefix + name, _m_Value))
        _m_Value.clear();
    return _m_Value.c_str();
}

const char* TalFileVersionInfo::GetInfo()
{
    static const char* const Names[] = {"CompanyName",      "FileDescription", "FileVersion",
                                        "InternalName",     "LegalCopyright",  "LegalTrademarks",
                                        "OriginalFilename", "ProductName",     "ProductVersion",
                                        "PrivateBuild",     "SpecialBuild",    "Comments"};
    std::string info;
    for (const char* name : Names)
    {
        // Copied at once, because the next GetValue call overwrites the buffer this pointer refers
        // to.
        const std::string value = GetValue(name);
        if (!value.empty())
            info.append(name).append(": ").append(value).append("\n");
    }
    // The joined lines go into _m_Value as well, so the next getter call overwrites what GetInfo
    // returned.
    _m_Value = std::move(info);
    return _m_Value.c_str();
}

} // namespace TALFILEVERSIONINFO
