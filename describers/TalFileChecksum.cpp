#include "describers/TalFileChecksum.h"

#include "storage/TalException.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>
#if defined(__x86_64__) || defined(__i386__)
// The library picks the widest vector unit of the processor at run time (AVX2
// where there is one), as xxhsum does; the plain functions use SSE2 only.
#include <xxh_x86dispatch.h>
#endif

namespace
{
std::string Hex(XXH128_hash_t hash)
{
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, hash);
    static const char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * sizeof canonical.digest);
    for (const unsigned char byte : canonical.digest)
    {
        text += Digits[byte >> 4];
        text += Digits[byte & 0x0f];
    }
    return text;
}

class Handle
{
  public:
    explicit Handle(int handle) : _m_Handle(handle) {}
    ~Handle()
    {
        if (_m_Handle >= 0)
            ::close(_m_Handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    int Get() const { return _m_Handle; }

  private:
    int _m_Handle;
};

int OpenForReading(const std::string& path)
{
    // O_NONBLOCK keeps a pipe that took a file's place from blocking the open.
    constexpr int Flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    // Reading the catalogued drive should not change it; O_NOATIME is allowed
    // only to the file's owner, so others read it plainly.
    int handle = ::open(path.c_str(), Flags | O_NOATIME);
    if (handle < 0 && errno == EPERM)
        handle = ::open(path.c_str(), Flags);
    return handle;
}

[[noreturn]] void Fail(const char* what, const std::string& path)
{
    throw TalException(std::string("[TalFileChecksum::Compute] Can't ") + what + " " + path + ": " +
                       std::strerror(errno));
}
} // namespace

struct TalFileChecksum::State
{
    XXH3_state_t* Hash = XXH3_createState();
    ~State() { XXH3_freeState(Hash); }
};

TalFileChecksum::TalFileChecksum() : _m_State(std::make_unique<State>()), _m_Buffer(BlockSize)
{
    if (_m_State->Hash == nullptr)
        throw TalException("[TalFileChecksum::TalFileChecksum] Out of memory");
}

TalFileChecksum::~TalFileChecksum() = default;

std::optional<std::string> TalFileChecksum::Compute(const std::string& path,
                                                    const BlockRead& blockRead)
{
    const int opened = OpenForReading(path);
    if (opened < 0)
    {
        if (errno == ELOOP)
            return std::nullopt; // a symbolic link
        Fail("open", path);
    }
    const Handle handle(opened);
    struct stat status;
    if (::fstat(handle.Get(), &status) != 0)
        Fail("examine", path);
    if (!S_ISREG(status.st_mode))
        return std::nullopt;
    const int flags = ::fcntl(handle.Get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(handle.Get(), F_SETFL, flags & ~O_NONBLOCK);
    // Advice only: a file system that ignores it reads the same bytes.
    ::posix_fadvise(handle.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    XXH3_128bits_reset(_m_State->Hash);
    const auto hash = [this, &blockRead](const unsigned char* bytes, std::size_t size)
    {
        XXH3_128bits_update(_m_State->Hash, bytes, size);
        return !blockRead || blockRead(size);
    };
    // The holes of a sparse file are hashed as the zeros they read as, unread;
    // where the file system tells no holes, everything is data.
    static const unsigned char Zeros[BlockSize] = {};
    const int file = handle.Get();
    off_t position = 0;
    for (;;)
    {
        off_t data = ::lseek(file, position, SEEK_DATA);
        bool atEnd = false;
        if (data < 0 && errno == ENXIO)
        {
            if (::fstat(file, &status) != 0)
                Fail("examine", path);
            data = std::max<off_t>(position, status.st_size);
            atEnd = true;
        }
        else if (data < 0)
            data = position;
        for (; position < data; position += static_cast<off_t>(BlockSize))
            if (!hash(Zeros, static_cast<std::size_t>(std::min<off_t>(data - position, BlockSize))))
                return std::nullopt;
        position = data;
        if (atEnd)
            break;
        off_t hole = ::lseek(file, data, SEEK_HOLE);
        if (hole < 0 || hole <= data)
            hole = std::numeric_limits<off_t>::max();
        if (::lseek(file, data, SEEK_SET) != data)
            Fail("read", path);
        ssize_t got = 1;
        while (position < hole)
        {
            got = ::read(file, _m_Buffer.data(),
                         static_cast<std::size_t>(
                             std::min<off_t>(hole - position, static_cast<off_t>(BlockSize))));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                Fail("read", path);
            if (got == 0)
                break;
            position += got;
            if (!hash(_m_Buffer.data(), static_cast<std::size_t>(got)))
                return std::nullopt;
        }
        if (got == 0)
            break; // the end came before the hole: the file is shorter than it was
    }
    return Hex(XXH3_128bits_digest(_m_State->Hash));
}

std::string TalFileChecksum::OfBytes(const void* data, std::size_t size)
{
    return Hex(XXH3_128bits(data, size));
}
