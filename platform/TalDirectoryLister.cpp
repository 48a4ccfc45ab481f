/*
 * Lists a folder through a directory stream opened relative to a parent handle, examining each
 * entry with statx so that links are described, not followed. Start opens the stream and examines
 * the folder's own "." entry, which Next hands out before anything else. ReadFromFolder then pulls
 * entries from the stream, or after Carry from the vector the stream was drained into. Close,
 * called by Start and the destructor, resets all of this so a lister can be reused.
 */
#include "platform/TalDirectoryLister.h"

#include "platform/TalPathDelimiter.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace
{
// Each time counts as known only when statx set its bit in stx_mask; otherwise it stays zero.
TalDirectoryEntry::Time TimeOf(const struct statx& info, unsigned int field,
                               const statx_timestamp& time)
{
    TalDirectoryEntry::Time result;
    result.Known = (info.stx_mask & field) != 0;
    if (result.Known)
    {
        result.Seconds = time.tv_sec;
        result.Nanoseconds = time.tv_nsec;
    }
    return result;
}

// The folder's own name decides whether its "." entry reads as hidden.
std::string LastComponent(const std::string& path)
{
    // Trailing delimiters are dropped but a lone one is kept, so "/home/user/" gives "user" and
    // the root stays as it is.
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == TalPathDelimiter)
        trimmed.pop_back();
    const std::size_t cut = trimmed.rfind(TalPathDelimiter);
    return cut == std::string::npos ? trimmed : trimmed.substr(cut + 1);
}
} // namespace

TalDirectoryLister::~TalDirectoryLister()
{
    Close();
}

bool TalDirectoryLister::Open(const std::string& folderPath, Detail detail)
{
    // An empty path lists the current folder; openFlags 0 leaves symbolic links in the path
    // followed.
    const std::string path = folderPath.empty() ? std::string(".") : folderPath;
    return Start(AT_FDCWD, path, LastComponent(path), detail, 0);
}

bool TalDirectoryLister::OpenAt(int parentHandle, const std::string& name, Detail detail)
{
    return Start(parentHandle, name, name, detail, O_NOFOLLOW);
}

void TalDirectoryLister::ExamineAt(int parentHandle, const std::string& name)
{
    Start(parentHandle, name, name, Detail::Full, -1);
}

// openFlags -1 examines the folder without opening it.
bool TalDirectoryLister::Start(int parentHandle, const std::string& name,
                               const std::string& ownName, Detail detail, int openFlags)
{
    Close();
    _m_Detail = detail;
    _m_LastError = 0;
    if (openFlags >= 0)
    {
        // On success fdopendir takes over the handle, which closedir releases later; when
        // fdopendir fails, the handle is closed here.
        const int handle =
            openat(parentHandle, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | openFlags);
        _m_Folder = handle >= 0 ? fdopendir(handle) : nullptr;
        if (_m_Folder == nullptr)
        {
            _m_LastError = errno;
            if (handle >= 0)
                close(handle);
        }
    }
    // When the folder could not be opened, its name is examined inside the parent instead, so a
    // folder without read permission still yields ".".
    const bool found = _m_Folder != nullptr ? ReadEntry(dirfd(_m_Folder), ".", ".", _m_Own)
                                            : ReadEntry(parentHandle, name.c_str(), ".", _m_Own);
    // Only a folder's own entry is yielded; a name that turns out to be a file or link gives
    // nothing.
    _m_OwnPending = found && _m_Own.IsFolder();
    if (_m_OwnPending)
    {
        // Hidden follows the name the caller gave, whatever FromMode made of ".": ".cache" is
        // hidden, while "." and ".." given as names are not.
        const bool hidden =
            !ownName.empty() && ownName[0] == '.' && ownName != "." && ownName != "..";
        _m_Own.Attributes &= ~TalFileAttributes::Hidden;
        if (hidden)
            _m_Own.Attributes |= TalFileAttributes::Hidden;
    }
    return _m_Folder != nullptr;
}

void TalDirectoryLister::Close()
{
    if (_m_Folder != nullptr)
        closedir(_m_Folder);
    _m_Folder = nullptr;
    _m_OwnPending = false;
    _m_Carried.clear();
    _m_CarriedNext = 0;
}

void TalDirectoryLister::Carry()
{
    if (_m_Folder == nullptr)
        return;
    _m_Carried.clear();
    _m_CarriedNext = 0;
    TalDirectoryEntry entry;
    while (ReadFromFolder(entry))
        _m_Carried.push_back(std::move(entry));
    closedir(_m_Folder);
    _m_Folder = nullptr;
}

bool TalDirectoryLister::ReadEntry(int folderHandle, const char* name, const char* shownName,
                                   TalDirectoryEntry& entry) const
{
    struct statx info
    {
    };
    const unsigned int wanted =
        STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME;
    // AT_SYMLINK_NOFOLLOW describes a link itself, and AT_NO_AUTOMOUNT keeps the examination from
    // mounting an automount point.
    if (statx(folderHandle, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, wanted, &info) != 0)
        return false;
    entry.Name = shownName;
    entry.Attributes = TalFileAttributes::FromMode(info.stx_mode, entry.Name.c_str());
    entry.Size = entry.IsFolder() ? 0 : static_cast<std::int64_t>(info.stx_size);
    entry.CreationTime = TimeOf(info, STATX_BTIME, info.stx_btime);
    entry.LastAccessTime = TimeOf(info, STATX_ATIME, info.stx_atime);
    entry.LastWriteTime = TimeOf(info, STATX_MTIME, info.stx_mtime);
    entry.Device = makedev(info.stx_dev_major, info.stx_dev_minor);
    // When the kernel does not report the mount-root attribute this is true, leaving the decision
    // to the device comparison.
    entry.MountRoot = (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) == 0 ||
                      (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    return true;
}

bool TalDirectoryLister::Next(TalDirectoryEntry& entry)
{
    if (_m_OwnPending)
    {
        _m_OwnPending = false;
        entry = _m_Own;
        return true;
    }
    // The order is the own entry, then the open stream, then the carried entries; Carry closes the
    // stream, so the vector takes over from there.
    if (_m_Folder != nullptr)
        return ReadFromFolder(entry);
    if (_m_CarriedNext < _m_Carried.size())
    {
        entry = std::move(_m_Carried[_m_CarriedNext++]);
        return true;
    }
    return false;
}

bool TalDirectoryLister::ReadFromFolder(TalDirectoryEntry& entry)
{
    for (;;)
    {
        errno = 0;
        const dirent* item = readdir(_m_Folder);
        if (item == nullptr)
            return false; // the end, or a read error: what was read stands
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
            continue;
        // Entries the file system already typed as something other than a folder get only their
        // name. Every other field is reset, because entry may still hold values from an earlier
        // call. Folders and untyped entries are examined in full.
        if (_m_Detail == Detail::KindOnly && item->d_type != DT_UNKNOWN && item->d_type != DT_DIR)
        {
            entry.Name = item->d_name;
            entry.Attributes = 0;
            entry.Size = 0;
            entry.CreationTime = entry.LastAccessTime = entry.LastWriteTime = {};
            entry.Device = 0;
            entry.MountRoot = false;
            return true;
        }
        // An entry that vanished between the listing and its examination is skipped.
        if (ReadEntry(dirfd(_m_Folder), item->d_name, item->d_name, entry))
            return true;
    }
}
