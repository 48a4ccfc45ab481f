#include "platform/TalDirectoryLister.h"

#include "platform/TalFileTime.h"
#include "platform/TalPathDelimiter.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace
{
double LocalTime(const statx_timestamp& time)
{
    return TalFileTime::ToLocalDateTime(time.tv_sec, time.tv_nsec);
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

bool TalDirectoryLister::Open(const std::string& folderPath)
{
    Close();
    _m_FolderPath = folderPath.empty() ? std::string(".") : folderPath;
    _m_DotPending = true;
    _m_Folder = opendir(_m_FolderPath.c_str());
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
    // Birth time only where the file system keeps it; otherwise unknown.
    entry.CreationTime = (info.stx_mask & STATX_BTIME) ? LocalTime(info.stx_btime) : 0;
    entry.LastAccessTime = (info.stx_mask & STATX_ATIME) ? LocalTime(info.stx_atime) : 0;
    entry.LastWriteTime = (info.stx_mask & STATX_MTIME) ? LocalTime(info.stx_mtime) : 0;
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
        // An entry that vanished between the listing and its examination is skipped.
        if (ReadEntry(dirfd(_m_Folder), item->d_name, item->d_name, entry))
            return true;
    }
}
