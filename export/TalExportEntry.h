#pragma once

#include <cstdint>
#include <string>

// One entry of a catalogued archive as the archive pages list it.
struct TalExportEntry
{
    std::int32_t Id = 0;
    std::int32_t Type = 0; // 0 folder, 1 file
    std::string Path;
    std::string Name;
    std::string Ext;
    double FileTime = 0;
    std::int64_t Size = 0;
    std::int32_t Attributes = 0;
};
