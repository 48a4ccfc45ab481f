#pragma once

#include <string>

// The volume name proposed for a chosen folder: its last component (the root
// of the file system is "/"), followed by " [label]" when the file system
// holding it has a label.
class TalVolumeName
{
  public:
    static std::string Propose(const std::string& folder, const std::string& label);
};
