#include "import/TVerifyVolumeForm.h"

#include "app/core/TalBusyState.h"
#include "platform/TalMessageSink.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TVerifyVolumeForm::TVerifyVolumeForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("TVerifyVolumeForm");
    setWindowTitle("Verify volume");
    auto* layout = new QVBoxLayout(this);
    LFile = new QLabel("Ready...", this);
    LFile->setObjectName("LFile");
    LFile->setMinimumWidth(360);
    PB = new QProgressBar(this);
    PB->setObjectName("PB");
    PB->setTextVisible(false);
    MReport = new QPlainTextEdit(this);
    MReport->setObjectName("MReport");
    MReport->setReadOnly(true);
    MReport->setLineWrapMode(QPlainTextEdit::NoWrap);
    MReport->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MReport->setMinimumSize(560, 300);
    BStop = new QPushButton("Stop", this);
    BStop->setObjectName("BStop");
    BSave = new QPushButton("Save...", this);
    BSave->setObjectName("BSave");
    BSave->setToolTip("Save the list to a text file");
    BClose = new QPushButton("Close", this);
    BClose->setObjectName("BClose");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BStop);
    buttons->addWidget(BSave);
    buttons->addWidget(BClose);
    layout->addWidget(LFile);
    layout->addWidget(PB);
    layout->addWidget(MReport, 1);
    layout->addLayout(buttons);
    connect(BStop, &QPushButton::clicked, this, &TVerifyVolumeForm::BStopClick);
    connect(BSave, &QPushButton::clicked, this, &TVerifyVolumeForm::BSaveClick);
    connect(BClose, &QPushButton::clicked, this, &QDialog::hide);
    AskFileName = [this]
    {
        return QFileDialog::getSaveFileName(this, "Save verification", QString(),
                                            "Text files (*.txt);;All files (*)");
    };
    ShowRunning(true);
}

void TVerifyVolumeForm::ShowRunning(bool running)
{
    LFile->setVisible(running);
    PB->setVisible(running);
    BStop->setVisible(running);
    MReport->setVisible(!running);
    BSave->setVisible(!running);
    BClose->setVisible(!running);
}

TalVolumeVerifier::Result TVerifyVolumeForm::Execute(TalSQLiteDatabase* catalog,
                                                     std::int32_t volumeId)
{
    ShowRunning(true);
    MReport->clear();
    _m_Report.clear();
    show();
    TalVolumeVerifier::Result result;
    {
        // From the first step only this window hears input: its Stop works, nothing else starts.
        const TalBusyState busy(this);
        TalVolumeVerifier verifier(catalog, this);
        _m_Verifier = &verifier;
        result = verifier.Verify({volumeId, ""});
        _m_Verifier = nullptr;
    }
    LFile->setText("Ready...");
    PB->setValue(0);
    if (result.outcome != TalVolumeVerifier::Outcome::Verified)
    {
        hide();
        return result;
    }
    _m_Report = TalVolumeVerifier::Report(result);
    MReport->setPlainText(QString::fromStdString(_m_Report));
    ShowRunning(false);
    BClose->setFocus();
    return result;
}

void TVerifyVolumeForm::BStopClick()
{
    if (_m_Verifier != nullptr)
        _m_Verifier->RequestStop();
}

void TVerifyVolumeForm::BSaveClick()
{
    const QString path = AskFileName ? AskFileName() : QString();
    if (!path.isEmpty())
        SaveReport(path);
}

bool TVerifyVolumeForm::SaveReport(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(_m_Report.data(), static_cast<qint64>(_m_Report.size())) !=
            static_cast<qint64>(_m_Report.size()) ||
        !file.flush())
    {
        TalMessageSink::ShowError("Can't save " + path.toStdString() + ": " +
                                  file.errorString().toStdString());
        return false;
    }
    return true;
}

void TVerifyVolumeForm::reject()
{
    // Escape stops a running verification and closes a finished one.
    if (_m_Verifier != nullptr)
        BStopClick();
    else
        hide();
}

void TVerifyVolumeForm::closeEvent(QCloseEvent* event)
{
    // The verification runs in this window's event passes: it has to end first.
    if (_m_Verifier != nullptr)
    {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TVerifyVolumeForm::SetProgressMaximum(std::int32_t maximum)
{
    PB->setMaximum(maximum > 0 ? maximum : 1);
}

void TVerifyVolumeForm::SetProgressPosition(std::int32_t position)
{
    PB->setValue(position);
}

void TVerifyVolumeForm::StepProgress()
{
    if (PB->value() < PB->maximum())
        PB->setValue(PB->value() + 1);
}

void TVerifyVolumeForm::SetStatusText(const std::string& text)
{
    LFile->setText(QString::fromStdString(text));
}

void TVerifyVolumeForm::ProcessEvents()
{
    QCoreApplication::processEvents();
}
