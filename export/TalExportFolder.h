#pragma once

#include <cstdint>
#include <string>

// One folder row as the export writes it: the stored bytes (NULL as empty).
struct TalExportFolder
{
    std::int32_t Id = 0;
    std::string Name;
    std::string Path;
    double CreationTime = 0;
    double LastAccessTime = 0;
    double LastWriteTime = 0;
    std::int64_t Size = 0;
    std::int32_t Attributes = 0;
};
