#include "describers/TalFileChecksum.h"

#include "storage/TalException.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
    for (;;)
    {
        const ssize_t got = ::read(handle.Get(), _m_Buffer.data(), _m_Buffer.size());
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            Fail("read", path);
        }
        if (got == 0)
            break;
        XXH3_128bits_update(_m_State->Hash, _m_Buffer.data(), static_cast<std::size_t>(got));
        if (blockRead && !blockRead(static_cast<std::size_t>(got)))
            return std::nullopt;
    }
    return Hex(XXH3_128bits_digest(_m_State->Hash));
}

std::string TalFileChecksum::OfBytes(const void* data, std::size_t size)
{
    return Hex(XXH3_128bits(data, size));
}
