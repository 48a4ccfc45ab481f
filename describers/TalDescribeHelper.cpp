/*
 * Runs one helper process over a Unix socket pair: Start spawns it with its end of the pair as
 * descriptor 3, Send frames a request and writes it, and Receive reads without blocking into
 * _m_Buffer and takes out answers framed by a 4-byte length. A lost, malformed or late helper is
 * ended through Stop, so the next Send starts a fresh one. _m_Busy marks a request in flight; Stop
 * kills a busy helper and waits for it.
 */
#include "describers/TalDescribeHelper.h"

#include "describers/TalDescribeWire.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
constexpr int HelperFd = 3;
constexpr const char* HelperName = "quarnel-describe-helper";

// Beside the program (a build or portable folder), else where the install puts it.
std::string DefaultHelperPath()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    // On failure the bare name is spawned, which posix_spawn takes relative to the working folder.
    if (length <= 0)
        return HelperName;
    std::string self(path, static_cast<std::size_t>(length));
    const std::string folder = self.substr(0, self.rfind('/') + 1);
    const std::string beside = folder + HelperName;
    const std::string installed = folder + QUARNEL_HELPER_FROM_PROGRAM + HelperName;
    // The installed path only when nothing runnable is beside the program, so a failed start names
    // the beside path.
    if (access(beside.c_str(), X_OK) != 0 && access(installed.c_str(), X_OK) == 0)
        return installed;
    return beside;
}

std::string Ending(int status)
{
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status))
        return "exited with " + std::to_string(WEXITSTATUS(status));
    return "ended";
}
} // namespace

TalDescribeHelper::TalDescribeHelper(TalDescribeHelperOptions options)
    : _m_Options(std::move(options))
{
    if (_m_Options.HelperPath.empty())
        _m_Options.HelperPath = DefaultHelperPath();
}

TalDescribeHelper::~TalDescribeHelper()
{
    Stop();
}

std::int64_t TalDescribeHelper::NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

bool TalDescribeHelper::Start()
{
    int fds[2];
    // Close-on-exec keeps both ends out of the child; only the dup2 copy on descriptor 3 gets
    // through.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return false;
    // Answers run to megabytes (movie frames, archive listings): room for one
    // spares the two processes a switch for every few hundred kilobytes. The
    // system caps the size; what it grants is enough.
    const int room = 4 << 20;
    for (const int fd : fds)
    {
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
    }
    // dup2 onto the same number would keep close-on-exec: move the child's end out of the way.
    if (fds[1] == HelperFd)
    {
        const int moved = fcntl(fds[1], F_DUPFD_CLOEXEC, HelperFd + 1);
        close(fds[1]);
        fds[1] = moved;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], HelperFd);
    // Library chatter about damaged files is not ours to show.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string limit = "--memory-limit=" + std::to_string(_m_Options.MemoryLimitBytes);
    std::string hooks = "--test-hooks";
    // Without test hooks the null in third place ends argv there.
    char* argv[] = {_m_Options.HelperPath.data(), limit.data(),
                    _m_Options.TestHooks ? hooks.data() : nullptr, nullptr};
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, _m_Options.HelperPath.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // Only the child holds this end now, so its death shows up here as end of input.
    close(fds[1]);
    if (spawned != 0)
    {
        close(fds[0]);
        Lost("cannot start " + _m_Options.HelperPath + ": " + std::strerror(spawned));
        return false;
    }
    // Non-blocking, so Receive can drain what is there and WriteAll can wait with poll.
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    _m_Pid = pid;
    _m_Fd = fds[0];
    ++_m_StartCount;
    return true;
}

void TalDescribeHelper::Stop()
{
    if (_m_Fd >= 0)
    {
        // Closing first lets an idle helper read end of input.
        close(_m_Fd);
        _m_Fd = -1;
    }
    if (_m_Pid > 0)
    {
        // An idle helper ends at the closed socket; a busy or stuck one is killed.
        if (_m_Busy)
            kill(_m_Pid, SIGKILL);
        int status = 0;
        // waitpid returning 0 means the helper still runs: it is killed and waited for, leaving no
        // zombie.
        if (waitpid(_m_Pid, &status, _m_Busy ? 0 : WNOHANG) == 0)
        {
            kill(_m_Pid, SIGKILL);
            waitpid(_m_Pid, &status, 0);
        }
        _m_Pid = -1;
    }
    _m_Busy = false;
    // Parts left of an abandoned answer must not reach the next request.
    _m_Buffer.clear();
}

void TalDescribeHelper::Lost(const std::string& why)
{
    const std::string line = "[TalDescribeHelper] " + _m_FileName + ": " + _m_Loss + ", " + why;
    if (_m_Options.Log)
        _m_Options.Log(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

bool TalDescribeHelper::WriteAll(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        // MSG_NOSIGNAL turns a write to a dead helper into an EPIPE error instead of a SIGPIPE for
        // this program.
        const ssize_t sent = send(_m_Fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent > 0)
        {
            done += static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            pollfd waiting{_m_Fd, POLLOUT, 0};
            // A full socket waits up to the options' time-out for room; a time-out, a poll error
            // or any other failure ends the write.
            if (poll(&waiting, 1, _m_Options.TimeoutMs) > 0)
                continue;
        }
        return false;
    }
    return true;
}

bool TalDescribeHelper::Send(const TalDescribeRequest& request, int timeoutMs)
{
    // Set before any start so that Lost lines name this file.
    _m_FileName = request.FileName;
    _m_Loss = request.RequestKind == TalDescribeRequest::Kind::ArchiveList ? "no entry list"
                                                                           : "no description";
    _m_RequestTimeoutMs = timeoutMs > 0 ? timeoutMs : _m_Options.TimeoutMs;
    _m_Buffer.clear();
    const std::string message = TalDescribeWire::Frame(TalDescribeWire::EncodeRequest(request));
    // A helper that ended after its last answer (memory, a hook) is found here: one fresh start.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (_m_Fd < 0 && !Start())
            return false;
        if (WriteAll(message))
        {
            _m_Busy = true;
            // The deadline runs from the moment the request is written; parts of the answer do not
            // extend it.
            _m_Deadline = NowMs() + _m_RequestTimeoutMs;
            return true;
        }
        // Stop closes the dead socket and reaps the process, so the next attempt's Start runs.
        Stop();
    }
    Lost("the helper does not take requests");
    return false;
}

bool TalDescribeHelper::Receive(TalDescribeResult& result)
{
    char chunk[65536];
    for (;;)
    {
        const ssize_t got = recv(_m_Fd, chunk, sizeof chunk, 0);
        if (got > 0)
        {
            _m_Buffer.append(chunk, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // End of input: the helper is gone.
        kill(_m_Pid, SIGKILL);
        // Also reached on a receive error. The helper is killed in case it still runs and reaped
        // here, so Stop only closes the socket; true with an empty result ends the file.
        int status = 0;
        waitpid(_m_Pid, &status, 0);
        _m_Pid = -1;
        Stop();
        Lost("the helper " + Ending(status) + "; it is restarted");
        result = {};
        return true;
    }
    if (_m_Buffer.size() < 4)
        return false;
    // Each frame is a 4-byte length, then that many bytes.
    const std::uint32_t length = TalDescribeWire::PeekLength(_m_Buffer);
    if (length > TalDescribeWire::MaxMessage)
    {
        // Busy is set before Stop so the helper is killed, not left to end on its own.
        _m_Busy = true;
        Stop();
        Lost("the helper's answer is malformed; it is restarted");
        result = {};
        return true;
    }
    if (_m_Buffer.size() < 4 + std::size_t{length})
        return false;
    std::optional<TalDescribeResult> decoded =
        TalDescribeWire::DecodeResult(_m_Buffer.substr(4, length));
    // Bytes after this frame may already be the next part, which the next call reads.
    _m_Buffer.erase(0, 4 + std::size_t{length});
    // A final answer, or an undecodable one, ends the request; a Partial part leaves the helper
    // busy.
    if (!decoded || !decoded->Partial)
    {
        _m_Busy = false;
        _m_Buffer.clear();
    }
    if (!decoded)
    {
        _m_Busy = true;
        Stop();
        Lost("the helper's answer is malformed; it is restarted");
        result = {};
        return true;
    }
    result = std::move(*decoded);
    return true;
}

void TalDescribeHelper::Expire(TalDescribeResult& result)
{
    _m_Busy = true;
    Stop();
    Lost("no answer within " + std::to_string(_m_RequestTimeoutMs) +
         " ms; the helper is restarted");
    result = {};
}

void TalDescribeHelper::Abandon()
{
    if (!_m_Busy)
        return;
    Stop();
}

TalDescribeResult TalDescribeHelper::Describe(const TalDescribeRequest& request)
{
    TalDescribeResult result;
    if (!Send(request))
        return result;
    for (;;)
    {
        // The deadline set by Send counts down across every wake-up.
        const std::int64_t left = _m_Deadline - NowMs();
        if (left <= 0)
        {
            Expire(result);
            return result;
        }
        pollfd waiting{_m_Fd, POLLIN, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(left));
        // A time-out or poll error loops back to the deadline check; a frame not yet whole loops
        // to poll again.
        if (ready > 0 && Receive(result))
            return result;
    }
}
