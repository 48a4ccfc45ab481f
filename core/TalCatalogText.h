#pragma once

#include <string>

// Text rules the catalog actions share with the windows.
class TalCatalogText
{
  public:
    // Without the blanks and control characters at both ends (bytes up to
    // 0x20); UTF-8 sequences are never cut.
    static std::string Trim(const std::string& text);
    // A text column read from a catalog: NULL reads as empty.
    static std::string OrEmpty(const char* text) { return text != nullptr ? text : std::string(); }
};
