#pragma once

#include "import/TalScanObserver.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QProgressBar;

// Shows a walk over a volume (import, update, verify) in a window: what it is
// doing and how far (the phase line), the status line and the progress bar.
// The values are kept as they come and shown at a rate a person can read;
// the window's events run every few hundred entries or every few hundredths
// of a second, whichever comes first, so that "Stop" answers at once while
// the walk does not wait on the screen for every file.
class TalProgressDisplay : public TalScanObserver
{
  public:
    // Not owned; phase may be null (the window shows no phase line).
    TalProgressDisplay(QLabel* phase, QLabel* status, QProgressBar* bar);

    // Called from ImportStarted and ImportFinished, so that a window goes idle
    // before the message that ends the import.
    std::function<void()> OnStarted;
    std::function<void()> OnFinished;

    // "Ready...", an empty phase line and an empty bar.
    void Reset();

    void ImportStarted() override;
    void ImportFinished() override;
    void BeginPhase(Phase phase) override;
    void SetProgressMaximum(std::int32_t maximum) override;
    void SetProgressPosition(std::int32_t position) override;
    void StepProgress() override;
    void SetPhaseProgress(std::int64_t done, std::int64_t total) override;
    void SetStatusText(const std::string& text) override;
    void ProcessEvents() override;

    // The phase line for a phase at that progress (total 0: not known yet).
    static std::string PhaseText(Phase phase, std::int64_t done, std::int64_t total);

  private:
    // The bar at every pass; the texts when readable is true.
    void Show(bool texts);

    QLabel* _m_Phase;
    QLabel* _m_Status;
    QProgressBar* _m_Bar;
    bool _m_Running = false;
    Phase _m_Current = Phase::Counting;
    bool _m_PhaseBegun = false;  // a walk without phases (verify) shows no phase line
    std::int32_t _m_Maximum = 0; // of the recording, 0 while it is counted
    std::int32_t _m_Position = 0;
    std::int64_t _m_Done = 0; // of the describing or checksum phase
    std::int64_t _m_Total = 0;
    std::string _m_StatusText;
    bool _m_StatusChanged = false;
    std::int32_t _m_CallsSincePass = 0;
    std::chrono::steady_clock::time_point _m_LastPass{};
    std::chrono::steady_clock::time_point _m_TextsShown{};
};
