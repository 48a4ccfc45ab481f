#include "import/TalProgressDisplay.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>

namespace
{
// Events run at least this often (a click on "Stop" waits no longer, plus the
// entry in hand), and after this many entries at the latest, so that a small
// tree is drawn while it goes by too.
constexpr auto PassInterval = std::chrono::milliseconds(25);
constexpr std::int32_t CallsPerPass = 256;
// The texts change no faster than a person reads them.
constexpr auto TextInterval = std::chrono::milliseconds(100);
// The bar of the describing and checksum phases, in steps.
constexpr int PhaseSteps = 1000;

std::string Percent(std::int64_t done, std::int64_t total)
{
    return std::to_string(total > 0 ? std::clamp<std::int64_t>(done * 100 / total, 0, 100) : 0) +
           "%";
}
} // namespace

TalProgressDisplay::TalProgressDisplay(QLabel* phase, QLabel* status, QProgressBar* bar)
    : _m_Phase(phase), _m_Status(status), _m_Bar(bar)
{
}

std::string TalProgressDisplay::PhaseText(Phase phase, std::int64_t done, std::int64_t total)
{
    switch (phase)
    {
    case Phase::Counting:
        return "Counting folders and files...";
    case Phase::Recording:
        return total > 0
                   ? "Recording folders and files: " + std::to_string(done) + " of " +
                         std::to_string(total)
                   : "Recording folders and files: " + std::to_string(done) + " (still counting)";
    case Phase::Describing:
        return "Describing pictures and movies: " + std::to_string(done) + " of " +
               std::to_string(total);
    case Phase::Checksums:
        return "Reading files for their checksums: " + Percent(done, total);
    }
    return {};
}

void TalProgressDisplay::Reset()
{
    _m_Running = false;
    // What the bar shows until the next walk: nothing done of the last recording.
    _m_Current = Phase::Counting;
    _m_Position = 0;
    _m_Done = _m_Total = 0;
    _m_StatusText = "Ready...";
    _m_StatusChanged = false;
    _m_Status->setText(QString::fromStdString(_m_StatusText));
    if (_m_Phase != nullptr)
        _m_Phase->clear();
    // The range stays: it tells what the last walk came to.
    _m_Bar->setValue(_m_Bar->minimum());
    _m_LastPass = {};
}

void TalProgressDisplay::ImportStarted()
{
    _m_Running = true;
    _m_Current = Phase::Counting;
    _m_PhaseBegun = false;
    _m_Maximum = 0;
    _m_Position = 0;
    _m_Done = _m_Total = 0;
    _m_CallsSincePass = 0;
    _m_LastPass = {};
    _m_Bar->setRange(0, 1);
    _m_Bar->setValue(0);
    if (OnStarted)
        OnStarted();
}

void TalProgressDisplay::ImportFinished()
{
    _m_Running = false;
    if (OnFinished)
        OnFinished();
}

void TalProgressDisplay::BeginPhase(Phase phase)
{
    _m_Current = phase;
    _m_PhaseBegun = true;
    _m_Done = _m_Total = 0;
    // A new phase shows at once, and is drawn at the next event pass with
    // the status that comes with it.
    Show(true);
    _m_LastPass = {};
    _m_TextsShown = {};
}

void TalProgressDisplay::SetProgressMaximum(std::int32_t maximum)
{
    _m_Maximum = std::max(maximum, 0);
    Show(false);
}

void TalProgressDisplay::SetProgressPosition(std::int32_t position)
{
    _m_Position = position;
    if (!_m_Running)
        Show(false);
}

void TalProgressDisplay::StepProgress()
{
    if (_m_Maximum == 0 || _m_Position < _m_Maximum)
        ++_m_Position;
}

void TalProgressDisplay::SetPhaseProgress(std::int64_t done, std::int64_t total)
{
    _m_Done = done;
    _m_Total = total;
}

void TalProgressDisplay::SetStatusText(const std::string& text)
{
    _m_StatusText = text;
    _m_StatusChanged = true;
    if (!_m_Running)
        Show(true);
}

void TalProgressDisplay::ProcessEvents()
{
    const auto now = std::chrono::steady_clock::now();
    if (++_m_CallsSincePass < CallsPerPass && now - _m_LastPass < PassInterval)
        return;
    _m_CallsSincePass = 0;
    _m_LastPass = now;
    Show(now - _m_TextsShown >= TextInterval);
    QCoreApplication::processEvents();
}

void TalProgressDisplay::Show(bool texts)
{
    const bool ofRecording = _m_Current == Phase::Counting || _m_Current == Phase::Recording;
    if (ofRecording && _m_Maximum > 0)
    {
        if (_m_Bar->maximum() != _m_Maximum)
            _m_Bar->setRange(0, _m_Maximum);
        _m_Bar->setValue(std::min(_m_Position, _m_Maximum));
    }
    else if (!ofRecording)
    {
        if (_m_Bar->maximum() != PhaseSteps)
            _m_Bar->setRange(0, PhaseSteps);
        _m_Bar->setValue(_m_Total > 0 ? static_cast<int>(std::clamp<std::int64_t>(
                                            _m_Done * PhaseSteps / _m_Total, 0, PhaseSteps))
                                      : 0);
    }
    if (!texts)
        return;
    _m_TextsShown = std::chrono::steady_clock::now();
    if (_m_Phase != nullptr && _m_Running && _m_PhaseBegun)
    {
        const bool recording = _m_Current == Phase::Recording;
        const QString text = QString::fromStdString(PhaseText(
            _m_Current, recording ? _m_Position : _m_Done, recording ? _m_Maximum : _m_Total));
        if (_m_Phase->text() != text)
            _m_Phase->setText(text);
    }
    if (_m_StatusChanged)
    {
        _m_StatusChanged = false;
        _m_Status->setText(QString::fromStdString(_m_StatusText));
    }
}
