#pragma once

#include <string>

struct ArchivedItemInfo;
struct VolumeItemInfo;

// The info tips of the file lists: a hyphen line, one line per fact, a hyphen
// line without line end. Dates use the display format, counts and sizes
// plain decimal. Empty when tips are switched off ("ShowItemsHint").
class TalInfoTips
{
  public:
    TalInfoTips(std::string dateTimeFormat, bool showItemsHint);

    std::string Of(const VolumeItemInfo& item) const;
    // Empty for the parent entry "..".
    std::string Of(const ArchivedItemInfo& item) const;

  private:
    std::string Date(double value) const;

    std::string _m_DateTimeFormat;
    bool _m_ShowItemsHint;
};
