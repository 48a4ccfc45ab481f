#pragma once

#include <string>
#include <vector>

// The comma-separated text in which option sets are stored as one setting:
// items joined with ",", an item quoted (inner quotes doubled) when it holds a
// blank, a control character, a comma or a double quote. Reading also splits
// at unquoted blanks, as the stored texts were always read.
class TalCommaText
{
  public:
    static std::string Join(const std::vector<std::string>& items);
    static std::vector<std::string> Split(const std::string& text);
    // The value of the first "name=value" item whose name matches (ASCII case
    // ignored); empty when there is none.
    static std::string Value(const std::vector<std::string>& items, const std::string& name);
};
