/*
 * Decides which folder holds master.db3 and prepares it. A folder given by the caller is only made
 * absolute. Otherwise the program's own folder wins when it already holds master.db3 and is
 * writable. Failing that, the per-user folder quarnel/ under XDG_DATA_HOME or ~/.local/share is
 * created with mode 0700; when it holds no master.db3, it gets a copy of the shipped database and
 * a Catalogs folder. ThisProgram gathers the process environment apart from Locate, so Locate
 * depends only on the Environment it is given.
 */
#include "core/TalSettingsFolder.h"

#include "storage/TalException.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr const char* Master = "master.db3";

// "/a" becomes "/a/", "/a/" stays as it is, and the empty text becomes "/".
std::string WithSlash(std::string folder)
{
    if (!folder.ends_with('/'))
        folder += '/';
    return folder;
}

std::string Fail(const std::string& what, const std::string& path, int error)
{
    return "[TalSettingsFolder::Locate] " + what + " \"" + path + "\": " + std::strerror(error);
}

bool WriteAll(int fd, const char* bytes, ssize_t size)
{
    while (size > 0)
    {
        // Short writes continue from where they stopped and EINTR retries; a write of zero bytes
        // counts as failure, so the loop cannot spin.
        const ssize_t written = ::write(fd, bytes, static_cast<std::size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= written;
    }
    return true;
}

// Copies every byte of source to target; false with errno set on failure.
bool CopyBytes(int source, int target)
{
    std::vector<char> buffer(1 << 16);
    for (;;)
    {
        const ssize_t got = ::read(source, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return ::fsync(target) == 0;
        if (!WriteAll(target, buffer.data(), got))
            return false;
    }
}
} // namespace

TalSettingsFolder::Environment TalSettingsFolder::ThisProgram()
{
    Environment environment;
    std::error_code error;
    // /proc/self/exe names the running binary on Linux; if it cannot be read, the current
    // directory is used as the program folder.
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    environment.ProgramFolder =
        WithSlash(error ? fs::current_path(error).string() : program.parent_path().string());
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"))
        environment.DataHome = dataHome;
    // An empty HOME counts as unset, and the password database's home folder is used instead.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        environment.Home = home;
    else if (const passwd* user = ::getpwuid(::getuid());
             user != nullptr && user->pw_dir != nullptr)
        environment.Home = user->pw_dir;
    // The installed layout, relative to the program so that a moved prefix still works.
    environment.PristinePath = (fs::path(environment.ProgramFolder) / QUARNEL_PRISTINE_SETTINGS)
                                   .lexically_normal()
                                   .string();
    return environment;
}

std::string TalSettingsFolder::ForThisProgram(const std::string& givenFolder)
{
    return Locate(ThisProgram(), givenFolder);
}

std::string TalSettingsFolder::Locate(const Environment& environment,
                                      const std::string& givenFolder)
{
    std::error_code error;
    if (!givenFolder.empty())
    {
        const fs::path absolute = fs::absolute(givenFolder, error);
        return WithSlash(error ? givenFolder : absolute.string());
    }
    const std::string own = WithSlash(environment.ProgramFolder);
    // The folder itself must be writable, not only hold the file.
    if (fs::is_regular_file(own + Master, error) && ::access(own.c_str(), W_OK) == 0)
        return own;

    const std::string folder = UserFolder(environment);
    MakeFolders(folder);
    // symlink_status is used, so a dangling link named master.db3 counts as present and is left
    // alone.
    if (!fs::exists(fs::symlink_status(folder + Master, error)))
    {
        CopyPristine(environment.PristinePath, folder + Master);
        // The shipped NewCatalogDefaultPath, "./Catalogs/", names a folder beside
        // master.db3; the build makes it beside its copy, the first start here.
        if (::mkdir((folder + "Catalogs").c_str(), 0700) != 0 && errno != EEXIST)
            throw TalException(Fail("Can't create the catalog folder", folder + "Catalogs", errno));
    }
    return folder;
}

std::string TalSettingsFolder::UserFolder(const Environment& environment)
{
    // A relative XDG_DATA_HOME is invalid and is ignored, as the base directory rules say.
    std::string dataHome = environment.DataHome;
    // DataHome "data" is ignored; with Home "/home/u" the result is
    // "/home/u/.local/share/quarnel/".
    if (dataHome.empty() || dataHome[0] != '/')
    {
        if (environment.Home.empty() || environment.Home[0] != '/')
            throw TalException("[TalSettingsFolder::Locate] Neither XDG_DATA_HOME nor HOME "
                               "names a folder for the settings!");
        dataHome = WithSlash(environment.Home) + ".local/share";
    }
    return WithSlash(dataHome) + "quarnel/";
}

void TalSettingsFolder::MakeFolders(const std::string& folder)
{
    // Folders made here are the user's alone (0700), as the base directory rules ask.
    for (auto at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1))
    {
        const std::string path = folder.substr(0, at);
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            throw TalException(Fail("Can't create the settings folder", path, errno));
    }
    std::error_code error;
    // mkdir also answers EEXIST when a file holds the name, so the last folder is checked to be a
    // directory.
    if (!fs::is_directory(folder, error))
        throw TalException(Fail("Can't create the settings folder", folder, ENOTDIR));
}

void TalSettingsFolder::CopyPristine(const std::string& pristine, const std::string& target)
{
    const int source = ::open(pristine.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        throw TalException(Fail("Can't read the settings database to start from", pristine, errno));
    // Written under another name and linked into place: a second program starting
    // at the same moment never sees half a file, and never has its copy replaced.
    std::string temporary = target + ".XXXXXX";
    // mkostemp writes the name it created over the XXXXXX in temporary.
    const int copy = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (copy < 0)
    {
        const int failure = errno;
        ::close(source);
        throw TalException(Fail("Can't create the settings database", target, failure));
    }
    const bool copied = CopyBytes(source, copy);
    // errno is saved before the closes can change it; a failed close is reported only when the
    // copy itself succeeded.
    int failure = errno;
    ::close(source);
    const bool closed = ::close(copy) == 0;
    if (copied && !closed)
        failure = errno;
    if (!copied || !closed)
    {
        ::unlink(temporary.c_str());
        throw TalException(Fail("Can't create the settings database", target, failure));
    }
    // On EEXIST another program linked its copy first; that copy is kept and ours is removed
    // below.
    if (::link(temporary.c_str(), target.c_str()) != 0 && errno != EEXIST)
    {
        // File systems without hard links: a plain rename, unless one appeared meanwhile.
        std::error_code error;
        if (!fs::exists(fs::symlink_status(target, error)) &&
            ::rename(temporary.c_str(), target.c_str()) != 0)
        {
            failure = errno;
            ::unlink(temporary.c_str());
            throw TalException(Fail("Can't create the settings database", target, failure));
        }
    }
    ::unlink(temporary.c_str());
}
