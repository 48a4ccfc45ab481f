/*
 * Splits a file name at its last dot for storage and joins the two parts back for display,
 * treating absent parts as NULL columns.
 */
#include "catalog/TalCatalogFileName.h"

TalCatalogFileName TalCatalogFileName::Split(const std::string& fileName)
{
    const std::string::size_type dot = fileName.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return {fileName, std::nullopt};
    // "a.tar.gz" gives Name "a.tar" and Ext "gz".
    return {fileName.substr(0, dot), fileName.substr(dot + 1)};
}

std::string TalCatalogFileName::Display(const char* name, const char* ext)
{
    std::string shown = name != nullptr ? name : "";
    if (ext != nullptr && ext[0] != '\0')
        shown.append(".").append(ext);
    return shown;
}

std::string TalCatalogFileName::Display() const
{
    return Display(Name.c_str(), Ext ? Ext->c_str() : nullptr);
}
