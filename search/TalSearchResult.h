#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One folder or file found, with what the result list shows and what
// locating it in the main window needs.
struct TalSearchResult
{
    static constexpr int FolderKind = 2;
    static constexpr int FileKind = 3;
    // An entry of an archive: id and parentId are the entry's own in the
    // archive, archiveId the archive's file.
    static constexpr int ArchiveEntryKind = 4;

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

    // Archive entries only.
    std::int32_t archiveId = 0;
    bool entryFolder = false;
    std::string archivePath; // the archive's file: its folder path, name and extension
    std::string entryPath;   // the entry's folder inside the archive, "" or ending with "/"

    // Which catalog of a search over several (TalCatalogsSearch); 0 otherwise.
    std::size_t catalog = 0;
};
