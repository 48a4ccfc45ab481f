#include "import/TUpdateVolumeForm.h"

#include "app/core/TalBusyState.h"
#include "import/TalDescriptionPipeline.h"
#include "import/TalVolumeChecksums.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

TUpdateVolumeForm::TUpdateVolumeForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("TUpdateVolumeForm");
    setWindowTitle("Update volume");
    auto* layout = new QVBoxLayout(this);
    LFile = new QLabel("Ready...", this);
    LFile->setObjectName("LFile");
    LFile->setMinimumWidth(360);
    PB = new QProgressBar(this);
    PB->setObjectName("PB");
    PB->setTextVisible(false);
    BStop = new QPushButton("Stop", this);
    BStop->setObjectName("BStop");
    layout->addWidget(LFile);
    layout->addWidget(PB);
    layout->addWidget(BStop, 0, Qt::AlignRight);
    connect(BStop, &QPushButton::clicked, this, &TUpdateVolumeForm::BStopClick);
}

TalVolumeUpdater::Result TUpdateVolumeForm::Execute(TalSQLiteDatabase* catalog,
                                                    std::int32_t volumeId,
                                                    const TalImportOptions& options,
                                                    const TalExtensionLists& lists)
{
    show();
    // From the first step only this window hears input: its Stop works, nothing else starts.
    const TalBusyState busy(this);
    std::unique_ptr<TalDescriptionPipeline> pipeline;
    TalFileDescriber* describer = _m_Describer;
    if (describer == nullptr)
    {
        pipeline = std::make_unique<TalDescriptionPipeline>(options, lists);
        describer = pipeline.get();
    }
    TalVolumeUpdater updater(catalog, this, describer);
    TalVolumeChecksums checksums;
    if (TalVolumeChecksums::ForUpdate(catalog, volumeId, options.Checksums))
        updater.SetChecksums(&checksums);
    _m_Updater = &updater;
    const TalVolumeUpdater::Result result = updater.Update({volumeId, ""});
    _m_Updater = nullptr;
    LFile->setText("Ready...");
    PB->setValue(0);
    hide();
    return result;
}

void TUpdateVolumeForm::BStopClick()
{
    if (_m_Updater != nullptr)
        _m_Updater->RequestStop();
}

void TUpdateVolumeForm::reject()
{
    // Escape stops the update; the window goes when the update has ended.
    BStopClick();
}

void TUpdateVolumeForm::closeEvent(QCloseEvent* event)
{
    // The update runs in this window's event passes: it has to end first.
    if (_m_Updater != nullptr)
    {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TUpdateVolumeForm::SetProgressMaximum(std::int32_t maximum)
{
    PB->setMaximum(maximum > 0 ? maximum : 1);
}

void TUpdateVolumeForm::SetProgressPosition(std::int32_t position)
{
    PB->setValue(position);
}

void TUpdateVolumeForm::StepProgress()
{
    if (PB->value() < PB->maximum())
        PB->setValue(PB->value() + 1);
}

void TUpdateVolumeForm::SetStatusText(const std::string& text)
{
    LFile->setText(QString::fromStdString(text));
}

void TUpdateVolumeForm::ProcessEvents()
{
    QCoreApplication::processEvents();
}
