#pragma once

#include <optional>
#include <string>

// How a file name is stored in a catalog: Name is everything before the last
// dot, Ext what follows it. No dot, or a lone leading dot (.profile), gives
// no extension (NULL); a trailing dot (report.) gives an empty one.
struct TalCatalogFileName
{
    std::string Name;
    std::optional<std::string> Ext;

    static TalCatalogFileName Split(const std::string& fileName);
    // The name as shown: Name + "." + Ext when Ext is neither NULL nor empty.
    // Null arguments stand for NULL columns (as the query returns them).
    static std::string Display(const char* name, const char* ext);
    std::string Display() const;
};
