#pragma once

#include <cstdint>
#include <string>

// One file row as the export writes it: the stored bytes (NULL as empty) and
// the stored, compressed description.
struct TalExportFile
{
    std::int32_t Id = 0;
    std::string Name;
    std::string Ext;
    double CreationTime = 0;
    double LastAccessTime = 0;
    double LastWriteTime = 0;
    std::int64_t Size = 0;
    std::int32_t Attributes = 0;
    std::string CommentBlob; // read only when the comment column is chosen
};
