#pragma once

#include <string>

// A name to open a file by when its path may be longer than the system
// allows (PATH_MAX), as in a deep tree a walk from handle to handle reaches:
// the path itself when it is short enough, otherwise a folder on the way is
// opened, piece by piece, and the file named through the handle as
// /proc/self/fd/N/rest. The handle is held while the object lives.
class TalShortPath
{
  public:
    explicit TalShortPath(const std::string& path);
    ~TalShortPath();
    TalShortPath(const TalShortPath&) = delete;
    TalShortPath& operator=(const TalShortPath&) = delete;

    // The name to open; path itself when it could not be shortened.
    const std::string& Get() const { return _m_Name; }
    // False when a long path could not be reached; Error() says why.
    bool Reached() const { return _m_Error == 0; }
    int Error() const { return _m_Error; }

  private:
    std::string _m_Name;
    int _m_Handle = -1;
    int _m_Error = 0;
};
