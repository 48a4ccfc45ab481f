#include "import/TVolumeProgressForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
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
    LFile = new QLabel("Ready...", this);
    LFile->setObjectName("LFile");
    LFile->setMinimumWidth(360);
    PB = new QProgressBar(this);
    PB->setObjectName("PB");
    PB->setTextVisible(false);
    BStop = new QPushButton("Stop", this);
    BStop->setObjectName("BStop");
    _m_Layout->addWidget(LFile);
    _m_Layout->addWidget(PB);
    connect(BStop, &QPushButton::clicked, this, &TVolumeProgressForm::BStopClick);
}

void TVolumeProgressForm::SetRunning(std::function<void()> stop)
{
    _m_Stop = std::move(stop);
}

void TVolumeProgressForm::ResetProgress()
{
    LFile->setText("Ready...");
    PB->setValue(0);
}

void TVolumeProgressForm::BStopClick()
{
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
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TVolumeProgressForm::SetProgressMaximum(std::int32_t maximum)
{
    PB->setMaximum(maximum > 0 ? maximum : 1);
}

void TVolumeProgressForm::SetProgressPosition(std::int32_t position)
{
    PB->setValue(position);
}

void TVolumeProgressForm::StepProgress()
{
    if (PB->value() < PB->maximum())
        PB->setValue(PB->value() + 1);
}

void TVolumeProgressForm::SetStatusText(const std::string& text)
{
    LFile->setText(QString::fromStdString(text));
}

void TVolumeProgressForm::ProcessEvents()
{
    QCoreApplication::processEvents();
}
