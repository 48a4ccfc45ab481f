// quarnel-describe-helper: describes pictures and movies, and lists the
// archives that libarchive reads, for the program that started it, one
// request at a time on file descriptor 3, so that a decoder fault, an endless
// loop or a run on memory in a hostile file ends only this process.
#include "archives/TalUnArchive.h"
#include "describers/TalDescribeWire.h"
#include "describers/TalDescribeWorker.h"
#include "platform/TalShortPath.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <new>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
constexpr int RequestFd = 3;

bool ReadExactly(std::string& out, std::size_t count)
{
    out.resize(count);
    std::size_t done = 0;
    while (done < count)
    {
        const ssize_t got = read(RequestFd, out.data() + done, count - done);
        if (got > 0)
            done += static_cast<std::size_t>(got);
        else if (got < 0 && errno == EINTR)
            continue;
        else
            return false;
    }
    return true;
}

bool WriteAll(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t sent =
            send(RequestFd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent > 0)
            done += static_cast<std::size_t>(sent);
        else if (sent < 0 && errno == EINTR)
            continue;
        else
            return false;
    }
    return true;
}

// Sends the listing in parts as it is read, then the last part; false when
// the caller is gone.
bool ListArchive(const std::string& fileName)
{
    TalDescribeResult part;
    part.Described = true;
    part.Partial = true;
    bool sent = true;
    const auto send = [&](std::string& listing)
    {
        part.Listing.swap(listing);
        listing.clear();
        sent = sent && WriteAll(TalDescribeWire::Frame(TalDescribeWire::EncodeResult(part)));
    };
    TalDescribeResult last;
    const TalShortPath reachable(fileName);
    last.Described = reachable.Reached() &&
                     TalUnArchive::ReadListing(reachable.Get().c_str(), last.Listing, send);
    return sent && WriteAll(TalDescribeWire::Frame(TalDescribeWire::EncodeResult(last)));
}

void UseUtf8Locale()
{
    // The user's locale where it is UTF-8; MediaInfo reads paths through it.
    if (std::setlocale(LC_ALL, "") == nullptr || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_ALL, "C.UTF-8");
}
} // namespace

int main(int argc, char** argv)
{
    // Nothing of the caller's but the request socket: a decoder taken over by a
    // hostile file finds no catalog or other open file to write to.
    close_range(RequestFd + 1, ~0U, 0);
    // A crash on a damaged file is expected and logged by the caller; no core dump.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    bool testHooks = false;
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i];
        if (std::strncmp(argument, "--memory-limit=", 15) == 0)
        {
            const unsigned long long limit = std::strtoull(argument + 15, nullptr, 10);
            if (limit > 0)
            {
                const rlimit memory{limit, limit};
                setrlimit(RLIMIT_AS, &memory);
            }
        }
        else if (std::strcmp(argument, "--test-hooks") == 0)
            testHooks = true;
    }
    UseUtf8Locale();

    TalDescribeWorker worker;
    std::string header;
    std::string payload;
    while (ReadExactly(header, 4))
    {
        const std::uint32_t length = TalDescribeWire::PeekLength(header);
        if (length > TalDescribeWire::MaxMessage || !ReadExactly(payload, length))
            return 2;
        const std::optional<TalDescribeRequest> request = TalDescribeWire::DecodeRequest(payload);
        if (!request)
            return 2;
        if (testHooks && request->RequestKind == TalDescribeRequest::Kind::TestCrash)
            std::raise(SIGSEGV);
        if (testHooks && request->RequestKind == TalDescribeRequest::Kind::TestHang)
            for (;;)
                pause();
        TalDescribeResult result;
        bool outOfMemory = false;
        try
        {
            if (request->RequestKind == TalDescribeRequest::Kind::ArchiveList)
            {
                if (!ListArchive(request->FileName))
                    return 0;
                continue;
            }
            result = worker.Describe(*request);
        }
        catch (const std::bad_alloc&)
        {
            // The memory limit was reached: this file is not described, and a
            // fresh helper takes the next one.
            outOfMemory = true;
        }
        if (!WriteAll(TalDescribeWire::Frame(TalDescribeWire::EncodeResult(result))) || outOfMemory)
            return outOfMemory ? 3 : 0;
    }
    return 0;
}
