#pragma once

#include <string>
#include <sys/mount.h>

// A file system mounted on an existing folder for a test, detached again when
// the object goes. Mounting needs root (or the right to mount in a namespace
// of one's own); Mounted() says whether it worked, so the test can skip.
class ScratchMount
{
  public:
    ScratchMount(const std::string& type, const std::string& folder) : _m_Folder(folder)
    {
        _m_Mounted = mount("none", folder.c_str(), type.c_str(), 0, nullptr) == 0;
    }
    ~ScratchMount()
    {
        if (_m_Mounted)
            umount2(_m_Folder.c_str(), MNT_DETACH);
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    bool Mounted() const { return _m_Mounted; }

  private:
    std::string _m_Folder;
    bool _m_Mounted = false;
};
