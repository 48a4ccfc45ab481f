/*
 * Shows a verification in two states that share one window. While TalVolumeVerifier runs, it shows
 * the inherited phase, file, bar and Stop. Afterwards it shows the report text with Save and
 * Close. ShowRunning switches between the two states, Execute drives the run and fills _m_Report,
 * and BSaveClick writes that same string to the file AskFileName returns, through SaveReport.
 */
#include "import/TVerifyVolumeForm.h"

#include "core/TalBusyState.h"
#include "core/TalScreenFit.h"
#include "platform/TalMessageSink.h"

#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TVerifyVolumeForm::TVerifyVolumeForm(QWidget* parent)
    : TVolumeProgressForm("TVerifyVolumeForm", "Verify volume", parent)
{
    MReport = new QPlainTextEdit(this);
    MReport->setObjectName("MReport");
    MReport->setReadOnly(true);
    // Long lines wrap: the report is read, not scrolled sideways.
    MReport->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    MReport->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Small enough for any screen; the window grows for the report as far as the screen allows.
    MReport->setMinimumSize(320, 160);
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
    Layout()->addWidget(MReport, 1);
    Layout()->addLayout(buttons);
    connect(BSave, &QPushButton::clicked, this, &TVerifyVolumeForm::BSaveClick);
    // Close hides rather than closes, so Execute can show the same window for the next volume.
    connect(BClose, &QPushButton::clicked, this, &QDialog::hide);
    // Used by BSaveClick; an empty answer (a cancelled dialog) saves nothing.
    AskFileName = [this]
    {
        return QFileDialog::getSaveFileName(this, "Save verification", QString(),
                                            "Text files (*.txt);;All files (*)");
    };
    // The window starts in the running layout, so the report area is hidden until a verification
    // has finished.
    ShowRunning(true);
}

void TVerifyVolumeForm::ShowRunning(bool running)
{
    LPhase->setVisible(running);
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
    // The previous report is dropped before the run, so none of it is shown or saved again.
    _m_Report.clear();
    show();
    TalVolumeVerifier::Result result;
    {
        // From the first step only this window hears input: its Stop works, nothing else starts.
        const TalBusyState busy(this);
        TalVolumeVerifier verifier(catalog, this);
        // The stop request holds the verifier by reference; it is cleared before the verifier goes
        // out of scope. IsRunning is then false, so Escape hides the window.
        SetRunning([&verifier] { verifier.RequestStop(); });
        result = verifier.Verify({volumeId, ""});
        SetRunning({});
    }
    ResetProgress();
    // A refused or stopped verification gets no report; the window just hides.
    if (result.outcome != TalVolumeVerifier::Outcome::Verified)
    {
        hide();
        return result;
    }
    _m_Report = TalVolumeVerifier::Report(result);
    MReport->setPlainText(QString::fromStdString(_m_Report));
    ShowRunning(false);
    // The report scrolls inside whatever part of the screen there is.
    resize(size().expandedTo(QSize(760, 520)));
    // Fitting comes after the window has been enlarged, so the screen has the last word on its
    // size.
    TalScreenFit::FitToScreen(this);
    BClose->setFocus();
    return result;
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
    // Open, a short write and flush each count as failure, and the file's own error text is shown.
    // The report bytes are written as they are, with no text conversion.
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
    if (IsRunning())
        BStopClick();
    else
        hide();
}
