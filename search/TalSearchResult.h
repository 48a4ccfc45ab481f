#pragma once

#include <cstdint>
#include <string>

// One folder or file found, with what the result list shows and what
// locating it in the main window needs.
struct TalSearchResult
{
    static constexpr int FolderKind = 2;
    static constexpr int FileKind = 3;

    int kind = FileKind;
    std::int32_t volumeId = 0;
    std::int32_t id = 0;
    std::int32_t parentId = 0;
    std::string name;
    std::string ext;       // files only; empty also when the stored value is NULL
    std::string path;      // folders: their stored Path; files: empty
    std::string shownPath; // the "Path" column
    std::string volumeName;
    double creationTime = 0;
    double lastAccessTime = 0;
    double lastWriteTime = 0;
    std::int32_t attributes = 0;
    std::int32_t foldersCount = 0; // folders only
    std::int32_t filesCount = 0;   // folders only
    std::int64_t size = 0;
};
