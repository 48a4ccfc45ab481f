#pragma once

#include <string_view>

// The path helpers every archive reader splits names with. They work on the
// host separator only and return parts of the text they are given.
class TalArchivePath
{
  public:
    // Everything up to and including the last separator; empty when there is none.
    static std::string_view FolderPart(std::string_view path);
    // Everything after the last separator.
    static std::string_view LastComponent(std::string_view path);
    // The last component up to its last "."; the whole component when it has none.
    static std::string_view BaseName(std::string_view path);
    // The text after the last "." of the last component; empty when there is none.
    static std::string_view Extension(std::string_view path);
};
