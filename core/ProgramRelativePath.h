#pragma once

#include <string>

// Catalog paths and the default catalog folder may be written relative to the
// program folder ("./Catalogs/", "../data/x.qnc"). A relative path holding
// "./" becomes the normalised absolute path under programPath (which ends with
// "/"); a trailing "/" is kept. Every other path is returned unchanged: an
// absolute path stays what the user chose even when a folder name in it ends
// with a full stop.
std::string ExpandProgramRelativePath(const std::string& programPath, const std::string& path);
