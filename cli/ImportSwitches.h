#pragma once

#include "import/TalImportOptions.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The option switches of import and update, each the twin of a box or an
// edit of the add-volume window, applied over the stored options once they
// are read. A box has --X and --no-X; a number --X N within the edit's range.
struct ImportSwitches
{
    bool NoDescriptions = false;
    // --checksums / --no-checksums; unset keeps the stored option.
    std::optional<bool> Checksums;
    // --cross-file-systems / --no-cross-file-systems; unset keeps the stored option.
    std::optional<bool> CrossFileSystems;
    std::vector<std::pair<bool TalImportOptions::*, bool>> Boxes;
    std::vector<std::pair<std::string TalImportOptions::*, std::string>> Numbers;

    // False for a word that is no switch of the option groups; true with an
    // error text for a switch used wrongly.
    bool Parse(int argc, char** argv, int& i, std::string& error);
    void ApplyTo(TalImportOptions& options) const;
    // The usage lines of every switch.
    static std::string Usage();
};
