/*
 * Detects register paths marked as relative to the program folder and resolves them against that
 * folder.
 */
#include "catalog/TalCatalogPath.h"

#include <filesystem>

namespace
{
const std::string& Marker()
{
    // A full stop followed by the platform separator; "../cats" contains it too.
    static const std::string marker =
        std::string(".") + static_cast<char>(std::filesystem::path::preferred_separator);
    return marker;
}
} // namespace

bool TalCatalogPath::IsProgramRelative(const std::string& path)
{
    return path.find(Marker()) != std::string::npos;
}

std::string TalCatalogPath::Resolve(const std::string& programFolder, const std::string& path)
{
    if (!IsProgramRelative(path))
        return path;
    const std::filesystem::path typed(path);
    if (typed.is_absolute())
        return typed.lexically_normal().string();
    // "/opt/app" with "./cats/a.qnc" gives "/opt/app/cats/a.qnc".
    return (std::filesystem::path(programFolder) / typed).lexically_normal().string();
}
