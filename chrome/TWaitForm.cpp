/*
 * Implements the delayed wait window. ShowWaitWindow arms the single-shot show timer unless the
 * window is already visible. When the timer fires the window shows, and showEvent centres it on
 * its parent's top-level window, resets the bar and starts the step timer, which moves the bar on
 * by one every 100 ms. HideWaitWindow stops both timers and hides the window, so hiding within the
 * first 500 ms means it never appears. resizeEvent cuts the window to rounded corners.
 */
#include "chrome/TWaitForm.h"

#include <QLabel>
#include <QPainterPath>
#include <QProgressBar>
#include <QRegion>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
constexpr int CornerDiameter = 20;
const QColor Background(0x80, 0x80, 0xFF);
} // namespace

TWaitForm::TWaitForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("WaitForm");
    setFixedSize(ClientWidth, ClientHeight);
    // Not modal: the busy state of the running operation holds input back, and
    // a modal window here would also silence that operation's own Stop button.
    setWindowModality(Qt::NonModal);
    setWindowOpacity(Alpha / 255.0);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Background);
    // The splash's dark text: light text of a dark theme is unreadable on this blue.
    palette.setColor(QPalette::WindowText, QColor(0x10, 0x10, 0x40));
    setPalette(palette);
    setAutoFillBackground(true);

    LWait = new QLabel("Please wait...", this);
    LWait->setObjectName("LWait");
    LWait->setAlignment(Qt::AlignCenter);
    QFont font = LWait->font();
    font.setBold(true);
    LWait->setFont(font);
    PBWait = new QProgressBar(this);
    PBWait->setObjectName("PBWait");
    PBWait->setRange(0, SweepMaximum);
    PBWait->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 14);
    layout->addWidget(LWait);
    layout->addWidget(PBWait);

    TimerShow = new QTimer(this);
    TimerShow->setObjectName("TimerShow");
    TimerShow->setInterval(ShowDelay);
    TimerShow->setSingleShot(true);
    // Both timers are children of the form and are deleted with it.
    connect(TimerShow, &QTimer::timeout, this, [this] { TimerShowTimer(); });
    TimerStep = new QTimer(this);
    TimerStep->setObjectName("TimerStep");
    TimerStep->setInterval(StepInterval);
    connect(TimerStep, &QTimer::timeout, this, [this] { TimerStepTimer(); });
}

void TWaitForm::ShowWaitWindow()
{
    // Calling again while the timer is pending restarts it, which pushes the show back by a
    // further 500 ms.
    if (!isVisible())
        TimerShow->start();
}

void TWaitForm::HideWaitWindow()
{
    TimerShow->stop();
    TimerStep->stop();
    hide();
}

void TWaitForm::TimerShowTimer()
{
    TimerShow->stop();
    show();
}

void TWaitForm::TimerStepTimer()
{
    const int next = PBWait->value() + 1;
    // At 49 the next value, 50, is not below SweepMaximum, so the bar wraps to 0. Fifty steps of
    // 100 ms make one 5-second sweep.
    PBWait->setValue(next >= SweepMaximum ? 0 : next);
}

void TWaitForm::showEvent(QShowEvent* event)
{
    // Without a parent the window stays where the window system puts it.
    if (QWidget* owner = parentWidget())
    {
        const QRect area = owner->window()->frameGeometry();
        move(area.center() - rect().center());
    }
    // Each show starts the sweep from the empty bar, not from where the last one stopped.
    PBWait->setValue(0);
    TimerStep->start();
    QDialog::showEvent(event);
}

void TWaitForm::resizeEvent(QResizeEvent* event)
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), CornerDiameter / 2.0, CornerDiameter / 2.0);
    // Corner radius 10 pixels; the mask depends on the size, so it is rebuilt on each resize.
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
    QDialog::resizeEvent(event);
}
