/*
 * Joins a relative path holding "./" to the program folder, normalises it lexically, then sets the
 * trailing slash by whether the input named a folder.
 */
#include "core/ProgramRelativePath.h"

#include <filesystem>

std::string ExpandProgramRelativePath(const std::string& programPath, const std::string& path)
{
    // An empty path has no "./" and returns here, so path.back() below always has a character to
    // read.
    if (path.find("./") == std::string::npos || (!path.empty() && path[0] == '/'))
        return path;
    std::filesystem::path joined = std::filesystem::path(programPath) / path;
    std::string expanded = joined.lexically_normal().string();
    // A path ending in "/", "/." or "/.." names a folder: keep it recognisable as one.
    const bool wantsSlash = path.back() == '/' || path.ends_with("/.") || path.ends_with("/..");
    if (wantsSlash && !expanded.ends_with('/'))
        expanded += '/';
    else if (!wantsSlash && expanded.size() > 1 && expanded.ends_with('/'))
        expanded.pop_back();
    return expanded;
}
