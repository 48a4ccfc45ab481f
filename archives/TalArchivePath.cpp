/*
 * Splits archive names on the host separator and returns views into the text given, so each result
 * lives only as long as that text. The base name and the extension both cut at the last dot of the
 * last component: "docs/a.tar.gz" gives "a.tar" and "gz", and ".profile" gives an empty base name
 * and "profile".
 */
#include "archives/TalArchivePath.h"

#include "platform/TalPathDelimiter.h"

std::string_view TalArchivePath::FolderPart(std::string_view path)
{
    const std::size_t last = path.rfind(TalPathDelimiter);
    // The folder part keeps its separator: "a/b/c" gives "a/b/", and a name without one gives an
    // empty part.
    return last == std::string_view::npos ? std::string_view() : path.substr(0, last + 1);
}

std::string_view TalArchivePath::LastComponent(std::string_view path)
{
    const std::size_t last = path.rfind(TalPathDelimiter);
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

std::string_view TalArchivePath::BaseName(std::string_view path)
{
    const std::string_view component = LastComponent(path);
    const std::size_t dot = component.rfind('.');
    return dot == std::string_view::npos ? component : component.substr(0, dot);
}

std::string_view TalArchivePath::Extension(std::string_view path)
{
    const std::string_view component = LastComponent(path);
    const std::size_t dot = component.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : component.substr(dot + 1);
}
