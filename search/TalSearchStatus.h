#pragma once

#include "search/TalSearch.h"

#include <cstdint>
#include <string>

class TalSQLiteDatabase;

// What the search window says besides its results: the status line after a
// search (the counts as specified, and our own words where they say nothing,
// no results, or too little, a stopped search) and the name of the scope.
namespace TalSearchStatus
{
inline constexpr const char* NoFilesFound = "No files found";
inline constexpr const char* StoppedSuffix = " (search stopped)";

std::string Text(const TalSearch::Counts& counts);

// The volume's name (volume scope) or the folder's full path (folder scope),
// read from the catalog; empty for the catalog scope. Raises TalException
// when the volume or folder is not there.
std::string ScopeName(TalSQLiteDatabase* catalog, int scope, std::int32_t scopeId,
                      std::int32_t scopeVolumeId);
} // namespace TalSearchStatus
