#pragma once

#include "platform/TalWaitIndicator.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

// The wait window of long database work: borderless, on top, centred on its
// parent, light blue with rounded corners. ShowWaitWindow only arms a 500 ms
// timer, so work that ends sooner never shows it; once shown, the bar sweeps
// from 0 to 49 in 5 seconds and starts again. It does not block input
// itself: the running operation's busy state lets only its own window hear.
class TWaitForm : public QDialog, public TalWaitIndicator
{
    Q_OBJECT

  public:
    static constexpr int ClientWidth = 370;
    static constexpr int ClientHeight = 81;
    static constexpr int ShowDelay = 500;
    static constexpr int StepInterval = 100;
    static constexpr int SweepMaximum = 50;
    static constexpr int Alpha = 210;

    explicit TWaitForm(QWidget* parent = nullptr);

    void ShowWaitWindow() override;
    void HideWaitWindow() override;

    // The timers' handlers.
    void TimerShowTimer();
    void TimerStepTimer();

    QLabel* LWait;
    QProgressBar* PBWait;
    QTimer* TimerShow;
    QTimer* TimerStep;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
