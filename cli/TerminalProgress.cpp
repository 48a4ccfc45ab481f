/*
 * Draws import progress as one line on standard error, rewritten in place at most every 200
 * milliseconds. It turns SIGINT or SIGTERM into a call of the stop function during the next
 * ProcessEvents: the signal handler only sets a flag, and the work is stopped from the event pass.
 */
#include "cli/TerminalProgress.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace
{
volatile std::sig_atomic_t InterruptRequested = 0;

extern "C" void OnInterrupt(int)
{
    InterruptRequested = 1;
}
} // namespace

TerminalProgress::TerminalProgress(std::function<void()> stop)
    : _m_Stop(std::move(stop)), _m_Terminal(isatty(STDERR_FILENO) == 1)
{
}

void TerminalProgress::CatchInterrupts()
{
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
}

void TerminalProgress::ReleaseInterrupts()
{
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

void TerminalProgress::ProcessEvents()
{
    if (InterruptRequested && _m_Stop)
        _m_Stop();
    if (!_m_Terminal)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - _m_LastShown < std::chrono::milliseconds(200))
        return;
    _m_LastShown = now;
    // \r returns to the start of the line and \033[K clears it, so 37 of 200 steps shows as 18%
    // followed by the status.
    if (_m_Maximum > 0)
        std::fprintf(stderr, "\r\033[K%3d%% %s", static_cast<int>(100LL * _m_Position / _m_Maximum),
                     _m_Status.c_str());
    else
        std::fprintf(stderr, "\r\033[K%s", _m_Status.c_str());
    _m_Shown = true;
}

void TerminalProgress::ImportFinished()
{
    if (_m_Shown)
        std::fprintf(stderr, "\r\033[K");
}
