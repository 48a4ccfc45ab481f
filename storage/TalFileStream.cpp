/*
 * Implements a file stream on a POSIX descriptor. The constructor turns numeric access and
 * creation codes into open flags and accepts only regular files. Reads and writes loop until the
 * requested count is met or the file ends. Position, size and end-of-file queries all go through
 * lseek. A stream opened for delete-on-close unlinks its file when destroyed, and may throw at
 * that point unless an exception raised after its construction is already unwinding.
 */
#include "storage/TalFileStream.h"

#include "storage/TalException.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Access code 0 opens for reading, 1 for writing, and any other value for both.
int AccessFlags(int access)
{
    switch (access)
    {
    case 0:
        return O_RDONLY;
    case 1:
        return O_WRONLY;
    default:
        return O_RDWR;
    }
}

// Creation 0 creates or truncates, 1 creates only a new file, 2 creates the file if missing, and 3
// needs an existing file. Any other value truncates an existing file without creating one.
int CreationFlags(int creation)
{
    switch (creation)
    {
    case 0:
        return O_CREAT | O_TRUNC;
    case 1:
        return O_CREAT | O_EXCL;
    case 2:
        return O_CREAT;
    case 3:
        return 0;
    default:
        return O_TRUNC;
    }
}

} // namespace

// The number of exceptions in flight at construction lets the destructor tell a new unwinding
// apart from one that was already under way when the stream was made.
TalFileStream::TalFileStream(const char* fileName, bool deleteOnClose, int access, int /*share*/,
                             int creation)
    : _m_DeleteOnClose(deleteOnClose), _m_UncaughtAtCreation(std::uncaught_exceptions())
{
    if (fileName == nullptr || fileName[0] == '\0')
        throw TalException("[TalFileStream::TalFileStream] Can't open stream!");
    _m_FileName = fileName;

    // O_NONBLOCK keeps a pipe from blocking the open; it is cleared again below.
    // A temporary cache holds catalog rows, so only its owner may read it.
    const int flags = AccessFlags(access) | CreationFlags(creation) | O_CLOEXEC | O_NONBLOCK;
    const mode_t mode = deleteOnClose ? 0600 : 0666;
    // open is retried whenever a signal interrupts it.
    do
        _m_Handle = ::open(fileName, flags, mode);
    while (_m_Handle < 0 && errno == EINTR);
    if (_m_Handle < 0)
        throw TalException("[TalFileStream::TalFileStream] Can't open stream!");

    // Anything but a regular file, such as a directory or a pipe, is closed and refused. Clearing
    // O_NONBLOCK on an accepted file makes its later reads and writes block normally.
    struct stat info;
    if (::fstat(_m_Handle, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::fcntl(_m_Handle, F_SETFL, ::fcntl(_m_Handle, F_GETFL) & ~O_NONBLOCK) != 0)
    {
        ::close(_m_Handle);
        _m_Handle = -1;
        throw TalException("[TalFileStream::TalFileStream] Can't open stream!");
    }
}

TalFileStream::~TalFileStream() noexcept(false)
{
    ::close(_m_Handle);
    if (!_m_DeleteOnClose)
        return;
    // A successful unlink returns here, so only a failed delete reaches the exception check.
    if (::unlink(_m_FileName.c_str()) == 0)
        return;
    // Throwing while another exception unwinds would end the program; the
    // first error is the one the user needs to see.
    if (std::uncaught_exceptions() > _m_UncaughtAtCreation)
        return;
    throw TalException("[TalFileStream::~TalFileStream] Can't delete temporary created file!");
}

std::int64_t TalFileStream::GetPosition()
{
    const off_t position = ::lseek(_m_Handle, 0, SEEK_CUR);
    if (position < 0)
        throw TalException("[TalFileStream::GetPosition] Can't seek!");
    return position;
}

void TalFileStream::SetPosition(std::int64_t position)
{
    if (::lseek(_m_Handle, position, SEEK_SET) < 0)
        throw TalException("[TalFileStream::SetPosition] Can't seek to new position!");
}

// Returns the end offset and passes the current position back through current, seeking back so the
// caller's position is unchanged. Each of the three steps raises its own message on failure.
std::int64_t TalFileStream::EndKeepingPosition(std::int64_t& current, const char* currentError,
                                               const char* endError, const char* restoreError)
{
    current = ::lseek(_m_Handle, 0, SEEK_CUR);
    if (current < 0)
        throw TalException(currentError);
    const off_t end = ::lseek(_m_Handle, 0, SEEK_END);
    if (end < 0)
        throw TalException(endError);
    if (::lseek(_m_Handle, current, SEEK_SET) < 0)
        throw TalException(restoreError);
    return end;
}

std::int64_t TalFileStream::GetSize()
{
    std::int64_t current = 0;
    return EndKeepingPosition(current, "[TalFileStream::GetSize] Can't get current position!",
                              "[TalFileStream::GetSize] Can't seek to end!",
                              "[TalFileStream::GetSize] Can't seek to initial position!");
}

void TalFileStream::SetSize(std::int64_t size)
{
    // The position is moved to the new size first, so after truncating or extending, the stream
    // stands at its end.
    if (::lseek(_m_Handle, size, SEEK_SET) < 0)
        throw TalException("[TalFileStream::SetSize] Can't seek to new position!");
    int result;
    do
        result = ::ftruncate(_m_Handle, size);
    while (result != 0 && errno == EINTR);
    if (result != 0)
        throw TalException("[TalFileStream::SetSize] Can't set new size!");
}

std::int32_t TalFileStream::Read(void* buffer, std::int32_t count)
{
    if (count < 0 || (buffer == nullptr && count > 0))
        throw TalException("[TalFileStream::Read] An error has occured when reading!");
    // A short read before the end (network or FUSE file systems) is not the
    // end: callers take fewer bytes than asked as the end of the file.
    std::int32_t done = 0;
    while (done < count)
    {
        const ssize_t n = ::read(_m_Handle, static_cast<char*>(buffer) + done,
                                 static_cast<std::size_t>(count - done));
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            throw TalException("[TalFileStream::Read] An error has occured when reading!");
        }
        // read returning 0 means end of file; done can then be below count, and that is what
        // callers take as the end.
        if (n == 0)
            break;
        done += static_cast<std::int32_t>(n);
    }
    return done;
}

std::int32_t TalFileStream::Write(const void* buffer, std::int32_t count)
{
    if (count < 0 || (buffer == nullptr && count > 0))
        throw TalException("[TalFileStream::Write] An error has occured when writing!");
    std::int32_t done = 0;
    // Loops over partial writes until every byte is written; a write interrupted by a signal is
    // retried.
    while (done < count)
    {
        const ssize_t n = ::write(_m_Handle, static_cast<const char*>(buffer) + done,
                                  static_cast<std::size_t>(count - done));
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            throw TalException("[TalFileStream::Write] An error has occured when writing!");
        }
        done += static_cast<std::int32_t>(n);
    }
    return done;
}

// Checks the target against the current size before moving. For example, at position 10 in a
// 20-byte file, origin 1 with offset 15 targets 25 and raises past EOF, while offset -10 moves to
// 0.
std::int64_t TalFileStream::Seek(int origin, std::int64_t offset)
{
    const std::int64_t current = GetPosition();
    const std::int64_t size = GetSize();
    off_t result = -1;
    switch (origin)
    {
    // Origin 0 is absolute, 1 is relative to the current position, and 2 is relative to the end.
    case 0:
        if (offset < 0)
            throw TalException("[TalFileStream::Seek] Can't seek before BOF!");
        result = ::lseek(_m_Handle, offset, SEEK_SET);
        break;
    case 1:
        if (current + offset < 0)
            throw TalException("[TalFileStream::Seek] Can't seek before BOF!");
        if (current + offset > size)
            throw TalException("[TalFileStream::Seek] Can't seek after EOF!");
        result = ::lseek(_m_Handle, offset, SEEK_CUR);
        break;
    case 2:
        if (offset > 0)
            throw TalException("[TalFileStream::Seek] Can't seek after EOF!");
        result = ::lseek(_m_Handle, offset, SEEK_END);
        break;
    default:
        throw TalException("[TalFileStream::Seek] Unknown SEEK Origin!");
    }
    if (result < 0)
        throw TalException("[TalFileStream::Seek] Can't seek to new position!");
    return result;
}

bool TalFileStream::Eof()
{
    std::int64_t current = 0;
    const std::int64_t end =
        EndKeepingPosition(current, "[TalFileStream::Eof] Can't get current position!",
                           "[TalFileStream::Eof] Can't seek to end!",
                           "[TalFileStream::Eof] Can't seek to initial position!");
    // The position is restored by EndKeepingPosition, so asking for the end leaves the stream
    // where it was.
    return current >= end;
}

std::unique_ptr<TalFileStream> TalFileStream::OpenForReading(const char* fileName)
{
    try
    {
        // Access 0 opens read-only and creation 3 adds no create flag, so a missing file fails
        // instead of being created. The share value is ignored.
        return std::make_unique<TalFileStream>(fileName, false, 0, 2, 3);
    }
    catch (const TalException&)
    {
        return nullptr; // a file that cannot be read is simply not of the reader's kind
    }
}
