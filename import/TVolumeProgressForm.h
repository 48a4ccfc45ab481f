#pragma once

#include "import/TalScanObserver.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class TalProgressDisplay;

// The progress of a walk over a volume (update, verify): what it is doing,
// the file at hand, a progress bar and "Stop", shown by TalProgressDisplay.
// While the walk runs the window refuses to close (the walk runs in its event
// passes) and Escape stops it.
class TVolumeProgressForm : public QDialog, public TalScanObserver
{
    Q_OBJECT

  public:
    TVolumeProgressForm(const char* objectName, const char* title, QWidget* parent);
    ~TVolumeProgressForm() override;

    void BStopClick();

    QLabel* LPhase;
    QLabel* LFile;
    QProgressBar* PB;
    QPushButton* BStop;

    void ImportStarted() override;
    void ImportFinished() override;
    void BeginPhase(Phase phase) override;
    void SetProgressMaximum(std::int32_t maximum) override;
    void SetProgressPosition(std::int32_t position) override;
    void StepProgress() override;
    void SetPhaseProgress(std::int64_t done, std::int64_t total) override;
    void SetStatusText(const std::string& text) override;
    void ProcessEvents() override;

  protected:
    // The running walk's stop request; empty when nothing runs.
    void SetRunning(std::function<void()> stop);
    bool IsRunning() const { return static_cast<bool>(_m_Stop); }
    // Back to "Ready..." and an empty bar.
    void ResetProgress();
    QVBoxLayout* Layout() const { return _m_Layout; }

    void reject() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QVBoxLayout* _m_Layout;
    std::unique_ptr<TalProgressDisplay> _m_Display;
    std::function<void()> _m_Stop;
};
