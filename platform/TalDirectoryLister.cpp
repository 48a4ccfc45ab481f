#include "platform/TalDirectoryLister.h"

#include "platform/TalPathDelimiter.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace
{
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
    Close();
    _m_FolderPath = folderPath.empty() ? std::string(".") : folderPath;
    _m_Detail = detail;
    _m_DotPending = true;
    _m_Folder = opendir(_m_FolderPath.c_str());
    _m_LastError = _m_Folder != nullptr ? 0 : errno;
    return _m_Folder != nullptr;
}

void TalDirectoryLister::Close()
{
    if (_m_Folder != nullptr)
        closedir(_m_Folder);
    _m_Folder = nullptr;
    _m_DotPending = false;
}

bool TalDirectoryLister::ReadEntry(int folderHandle, const char* name, const char* shownName,
                                   TalDirectoryEntry& entry) const
{
    struct statx info
    {
    };
    const unsigned int wanted =
        STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME;
    if (statx(folderHandle, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, wanted, &info) != 0)
        return false;
    entry.Name = shownName;
    entry.Attributes = TalFileAttributes::FromMode(info.stx_mode, entry.Name.c_str());
    entry.Size = entry.IsFolder() ? 0 : static_cast<std::int64_t>(info.stx_size);
    entry.CreationTime = TimeOf(info, STATX_BTIME, info.stx_btime);
    entry.LastAccessTime = TimeOf(info, STATX_ATIME, info.stx_atime);
    entry.LastWriteTime = TimeOf(info, STATX_MTIME, info.stx_mtime);
    return true;
}

bool TalDirectoryLister::Next(TalDirectoryEntry& entry)
{
    if (_m_DotPending)
    {
        _m_DotPending = false;
        const bool found = _m_Folder != nullptr
                               ? ReadEntry(dirfd(_m_Folder), ".", ".", entry)
                               : ReadEntry(AT_FDCWD, _m_FolderPath.c_str(), ".", entry);
        if (found && entry.IsFolder())
        {
            const std::string ownName = LastComponent(_m_FolderPath);
            const bool hidden =
                !ownName.empty() && ownName[0] == '.' && ownName != "." && ownName != "..";
            entry.Attributes &= ~TalFileAttributes::Hidden;
            if (hidden)
                entry.Attributes |= TalFileAttributes::Hidden;
            return true;
        }
    }
    if (_m_Folder == nullptr)
        return false;
    for (;;)
    {
        errno = 0;
        const dirent* item = readdir(_m_Folder);
        if (item == nullptr)
            return false; // the end, or a read error: what was read stands
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
            continue;
        if (_m_Detail == Detail::KindOnly && item->d_type != DT_UNKNOWN)
        {
            entry.Name = item->d_name;
            entry.Attributes = item->d_type == DT_DIR ? TalFileAttributes::Directory : 0;
            entry.Size = 0;
            entry.CreationTime = entry.LastAccessTime = entry.LastWriteTime = {};
            return true;
        }
        // An entry that vanished between the listing and its examination is skipped.
        if (ReadEntry(dirfd(_m_Folder), item->d_name, item->d_name, entry))
            return true;
    }
}
