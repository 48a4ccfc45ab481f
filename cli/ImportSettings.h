#pragma once

#include <string>
#include <vector>

class TalExtensionLists;
class TalImportOptions;
struct ImportSwitches;

// The lists and options an import or an update runs with: those of master.db3
// in the settings folder (or programFolder), brought up to date as at the
// program's start, then the switches. Raises TalException with the message
// the command prints.
void LoadImportSettings(const std::string& programFolder, const ImportSwitches& changes,
                        TalExtensionLists& lists, TalImportOptions& options);

// The end of the summary line of import and update for what the walk left
// out: "; 3 folders could not be read; 2 other file systems not entered", or
// "" (standard error named each already).
std::string LeftOutCounts(const std::vector<std::string>& unreadableFolders,
                          const std::vector<std::string>& otherFileSystems);
