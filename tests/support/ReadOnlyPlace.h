#pragma once

#include "tests/support/RootBypassOff.h"

#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <memory>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

// Makes a file that this process cannot write, one of the ways a user meets
// it, and undoes it when the object goes. Root writes through permissions, so
// the permission kinds also lower root's bypass (in this thread only, see
// RootBypassOff); the mount and the immutable flag stop root too and hold
// for child processes. Active() is false where the kind cannot be made here
// (no right to mount, no immutable flag on this file system): the test then
// says so and skips it.
class ReadOnlyPlace
{
  public:
    enum class Kind
    {
        FilePermission,   // the file 0444
        FolderPermission, // its folder 0555: no journal can be made beside it
        ReadOnlyMount,    // its folder bind-mounted read-only onto itself
        Immutable         // chattr +i on the file
    };

    ReadOnlyPlace(Kind kind, const std::string& file)
        : _m_Kind(kind), _m_File(file),
          _m_Folder(std::filesystem::path(file).parent_path().string())
    {
        namespace fs = std::filesystem;
        std::error_code error;
        switch (kind)
        {
        case Kind::FilePermission:
            _m_Bypass = std::make_unique<RootBypassOff>();
            fs::permissions(file,
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                            error);
            _m_Active = !error && ::access(file.c_str(), F_OK) == 0 &&
                        ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0;
            break;
        case Kind::FolderPermission:
            _m_Bypass = std::make_unique<RootBypassOff>();
            fs::permissions(_m_Folder,
                            fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec,
                            error);
            _m_Active = !error && ::faccessat(AT_FDCWD, _m_Folder.c_str(), W_OK, AT_EACCESS) != 0;
            break;
        case Kind::ReadOnlyMount:
            _m_Mounted =
                ::mount(_m_Folder.c_str(), _m_Folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
            _m_Active = _m_Mounted && ::mount(nullptr, _m_Folder.c_str(), nullptr,
                                              MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
            break;
        case Kind::Immutable:
            _m_Active = SetImmutable(true);
            break;
        }
    }
    ~ReadOnlyPlace()
    {
        namespace fs = std::filesystem;
        std::error_code ignored;
        switch (_m_Kind)
        {
        case Kind::FilePermission:
            fs::permissions(_m_File, fs::perms::owner_write, fs::perm_options::add, ignored);
            break;
        case Kind::FolderPermission:
            fs::permissions(_m_Folder, fs::perms::owner_write, fs::perm_options::add, ignored);
            break;
        case Kind::ReadOnlyMount:
            if (_m_Mounted)
                ::umount2(_m_Folder.c_str(), MNT_DETACH);
            break;
        case Kind::Immutable:
            if (_m_Active)
                SetImmutable(false);
            break;
        }
    }
    ReadOnlyPlace(const ReadOnlyPlace&) = delete;
    ReadOnlyPlace& operator=(const ReadOnlyPlace&) = delete;

    bool Active() const { return _m_Active; }
    // For the message of a skipped case.
    static const char* Name(Kind kind)
    {
        switch (kind)
        {
        case Kind::FilePermission:
            return "file without write permission";
        case Kind::FolderPermission:
            return "folder without write permission";
        case Kind::ReadOnlyMount:
            return "read-only bind mount";
        case Kind::Immutable:
            return "immutable file";
        }
        return "?";
    }

  private:
    bool SetImmutable(bool on) const
    {
        const int handle = ::open(_m_File.c_str(), O_RDONLY | O_CLOEXEC);
        if (handle < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(handle, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(handle, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(handle);
        return done;
    }

    Kind _m_Kind;
    std::string _m_File;
    std::string _m_Folder;
    std::unique_ptr<RootBypassOff> _m_Bypass;
    bool _m_Mounted = false;
    bool _m_Active = false;
};
