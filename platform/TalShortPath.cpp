#include "platform/TalShortPath.h"

#include "platform/TalPathDelimiter.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TalShortPath::TalShortPath(const std::string& path) : _m_Name(path)
{
    if (path.size() < PATH_MAX)
        return;
    // Each step opens the longest piece that fits and names the rest through
    // it, until the rest fits behind the handle's own name.
    std::size_t start = 0;
    std::string prefix;
    for (;;)
    {
        const std::size_t room = PATH_MAX - 1 - prefix.size();
        if (path.size() - start <= room)
            break;
        const std::size_t cut = path.rfind(TalPathDelimiter, start + room - 1);
        if (cut == std::string::npos || cut <= start)
        {
            _m_Error = ENAMETOOLONG; // a single name longer than any path
            break;
        }
        const std::string piece = prefix + path.substr(start, cut - start);
        const int handle = open(piece.empty() ? TalPathDelimiterText : piece.c_str(),
                                O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (handle < 0)
        {
            _m_Error = errno;
            break;
        }
        if (_m_Handle >= 0)
            close(_m_Handle);
        _m_Handle = handle;
        prefix = "/proc/self/fd/" + std::to_string(handle) + TalPathDelimiter;
        start = cut + 1;
    }
    if (_m_Error == 0)
    {
        _m_Name = prefix + path.substr(start);
        // Without /proc the name leads nowhere: say so here rather than as a
        // file that cannot be read.
        struct stat info
        {
        };
        if (fstatat(AT_FDCWD, _m_Name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            _m_Error = errno;
    }
    if (_m_Error != 0)
        _m_Name = path;
}

TalShortPath::~TalShortPath()
{
    if (_m_Handle >= 0)
        close(_m_Handle);
}
