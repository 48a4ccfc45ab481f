#pragma once

#include "import/TalScanObserver.h"

#include <chrono>
#include <functional>
#include <string>

// Progress on a terminal: one line rewritten in place a few times a second;
// nothing when standard error is not a terminal. Ctrl+C (or SIGTERM), once
// caught, calls stop at the next event pass, which rolls the work back.
class TerminalProgress : public TalScanObserver
{
  public:
    explicit TerminalProgress(std::function<void()> stop);

    static void CatchInterrupts();
    static void ReleaseInterrupts();

    void SetProgressMaximum(std::int32_t maximum) override { _m_Maximum = maximum; }
    void SetProgressPosition(std::int32_t position) override { _m_Position = position; }
    void StepProgress() override { ++_m_Position; }
    void SetStatusText(const std::string& text) override { _m_Status = text; }
    void ProcessEvents() override;
    void ImportFinished() override;

  private:
    std::function<void()> _m_Stop;
    bool _m_Terminal;
    bool _m_Shown = false;
    std::int32_t _m_Maximum = 0;
    std::int32_t _m_Position = 0;
    std::string _m_Status;
    std::chrono::steady_clock::time_point _m_LastShown{};
};
