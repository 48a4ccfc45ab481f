#pragma once

#include <string>

class TalExtensionLists;
class TalImportOptions;
struct ImportSwitches;

// The lists and options an import or an update runs with: those of master.db3
// in the settings folder (or programFolder), brought up to date as at the
// program's start, then the switches. Raises TalException with the message
// the command prints.
void LoadImportSettings(const std::string& programFolder, const ImportSwitches& changes,
                        TalExtensionLists& lists, TalImportOptions& options);
