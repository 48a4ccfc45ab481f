/*
 * Builds the shared progress window (phase, file, bar and Stop) and relays each TalScanObserver
 * call to a TalProgressDisplay that draws on those widgets. The stop request handed in by
 * SetRunning also serves as the running flag: Stop and Escape call it, and closing is refused
 * while it is set. Subclasses place Stop and their own widgets through Layout(). They must call
 * SetRunning({}) when their walk ends, or the window can never close.
 */
#include "import/TVolumeProgressForm.h"

#include "import/TalProgressDisplay.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TVolumeProgressForm::TVolumeProgressForm(const char* objectName, const char* title, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(title);
    _m_Layout = new QVBoxLayout(this);
    LPhase = new QLabel(this);
    LPhase->setObjectName("LPhase");
    LFile = new QLabel("Ready...", this);
    LFile->setObjectName("LFile");
    // Plain text, so file names that look like markup show as written.
    LFile->setTextFormat(Qt::PlainText);
    for (QLabel* line : {LPhase, LFile})
    {
        // A long text is cut, rather than widening the window while it runs.
        line->setMinimumWidth(360);
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    PB = new QProgressBar(this);
    PB->setObjectName("PB");
    PB->setTextVisible(false);
    BStop = new QPushButton("Stop", this);
    BStop->setObjectName("BStop");
    _m_Layout->addWidget(LPhase);
    _m_Layout->addWidget(LFile);
    _m_Layout->addWidget(PB);
    // Created after the widgets it writes to; owned by this form and released with it.
    _m_Display = std::make_unique<TalProgressDisplay>(LPhase, LFile, PB);
    // Stop is connected here but not put into the layout; each subclass places it.
    connect(BStop, &QPushButton::clicked, this, &TVolumeProgressForm::BStopClick);
}

TVolumeProgressForm::~TVolumeProgressForm() = default;

void TVolumeProgressForm::SetRunning(std::function<void()> stop)
{
    _m_Stop = std::move(stop);
}

void TVolumeProgressForm::ResetProgress()
{
    _m_Display->Reset();
}

void TVolumeProgressForm::BStopClick()
{
    // Does nothing when no walk is running.
    if (_m_Stop)
        _m_Stop();
}

void TVolumeProgressForm::reject()
{
    // Escape stops the walk; the window goes when the walk has ended.
    BStopClick();
}

void TVolumeProgressForm::closeEvent(QCloseEvent* event)
{
    if (IsRunning())
    {
        // The ignored event keeps the window open while the walk still uses it.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TVolumeProgressForm::ImportStarted()
{
    _m_Display->ImportStarted();
}

void TVolumeProgressForm::ImportFinished()
{
    _m_Display->ImportFinished();
}

void TVolumeProgressForm::BeginPhase(Phase phase)
{
    _m_Display->BeginPhase(phase);
}

void TVolumeProgressForm::SetProgressMaximum(std::int32_t maximum)
{
    _m_Display->SetProgressMaximum(maximum);
}

void TVolumeProgressForm::SetProgressPosition(std::int32_t position)
{
    _m_Display->SetProgressPosition(position);
}

void TVolumeProgressForm::StepProgress()
{
    _m_Display->StepProgress();
}

void TVolumeProgressForm::SetPhaseProgress(std::int64_t done, std::int64_t total)
{
    _m_Display->SetPhaseProgress(done, total);
}

void TVolumeProgressForm::SetStatusText(const std::string& text)
{
    _m_Display->SetStatusText(text);
}

void TVolumeProgressForm::ProcessEvents()
{
    // Called by the walk; this is where input such as the Stop click is handled while it runs.
    _m_Display->ProcessEvents();
}
