#pragma once

#include <string>

// Catalog paths in the register are kept as typed. One that holds a full stop
// followed by the separator ("./cats/a.qnc", "../cats/a.qnc") is relative to
// the program folder, whatever the process's current folder is.
class TalCatalogPath
{
  public:
    static bool IsProgramRelative(const std::string& path);
    // The file a register path names: a program-relative path joined to the
    // program folder and normalised; any other path unchanged. An absolute
    // path that happens to contain "./" is only normalised.
    static std::string Resolve(const std::string& programFolder, const std::string& path);
};
