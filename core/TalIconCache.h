#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

class TalSQLiteDatabase;

// IconIdOfExtension remembered per extension for the run of the application:
// MimeTypes only changes through the options window, whose changes apply at
// the next start. A lookup that failed (0, message shown) is not remembered.
class TalIconCache
{
  public:
    explicit TalIconCache(TalSQLiteDatabase* masterDatabase);

    std::int32_t IconOf(const std::string& extension);
    void Clear() { _m_Icons.clear(); }

  private:
    TalSQLiteDatabase* _m_MasterDatabase;
    std::unordered_map<std::string, std::int32_t> _m_Icons;
};
