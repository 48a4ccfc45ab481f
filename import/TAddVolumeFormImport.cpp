#include "core/TalBusyState.h"
#include "import/TAddVolumeForm.h"
#include "import/TalDescriptionPipeline.h"
#include "import/TalFolderList.h"
#include "import/TalVolumeChecksums.h"
#include "import/TalVolumeName.h"
#include "import/TalVolumeScanner.h"
#include "platform/TalVolumeInformation.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <memory>

void TAddVolumeForm::RefreshDrives()
{
    const QString previous = DCB->currentData().toString();
    DCB->blockSignals(true);
    DCB->clear();
    const QString home = QDir::homePath();
    DCB->addItem("Home (" + home + ")", home);
    for (const TalVolumeInformation& volume : TalVolumeInformation::MountedVolumes())
    {
        QString text = QString::fromStdString(volume.RootPath);
        if (!volume.Label.empty())
            text += " [" + QString::fromStdString(volume.Label) + "]";
        DCB->addItem(text, QString::fromStdString(volume.RootPath));
    }
    const int index = DCB->findData(previous);
    DCB->setCurrentIndex(index >= 0 ? index : 0);
    DCB->blockSignals(false);

    // The same place again keeps the folder chosen in it, when it still exists.
    const std::string root = DCB->currentData().toString().toStdString();
    const std::function<void()> onChange = std::move(DLB->OnChange);
    DLB->OnChange = nullptr;
    if (root != DLB->GetRoot() || !DLB->SetDirectory(DLB->GetDirectory()))
        DLB->SetRoot(root);
    DLB->OnChange = onChange;
    DLBChange();
}

void TAddVolumeForm::DCBChange()
{
    DLB->SetRoot(DCB->currentData().toString().toStdString());
    if (isVisible())
        DLB->setFocus();
}

void TAddVolumeForm::DLBChange()
{
    const std::string folder = DLB->GetDirectory();
    const TalVolumeInformation volume = TalVolumeInformation::ForPath(folder);
    _m_VolumeSerial = volume.Valid ? volume.Serial : 0;
    EVolumeName->setText(QString::fromStdString(
        TalVolumeName::Propose(folder, volume.Valid ? volume.Label : std::string())));
}

void TAddVolumeForm::BStartClick()
{
    if (_m_Scanner != nullptr || _m_CatalogDatabase == nullptr)
        return;
    // Catalog comments keep their lines separated by CR LF.
    const std::string comment = MVolumeComment->toPlainText().replace("\n", "\r\n").toStdString();
    // From the first step only this window hears input: its Stop works, nothing else starts.
    const TalBusyState busy(this);
    // The options as the controls show them now; they cannot change during the import.
    std::unique_ptr<TalDescriptionPipeline> pipeline;
    TalFileDescriber* describer = _m_Describer;
    if (describer == nullptr)
    {
        pipeline = std::make_unique<TalDescriptionPipeline>(GetImportOptions(), _m_ExtensionLists);
        describer = pipeline.get();
    }
    TalVolumeScanner scanner(_m_CatalogDatabase, this, describer);
    TalVolumeChecksums checksums;
    if (GetImportOptions().Checksums)
        scanner.SetChecksums(&checksums);
    scanner.SetCrossFileSystems(GetImportOptions().CrossFileSystems);
    _m_Scanner = &scanner;
    const TalVolumeScanner::Result result = scanner.Import(
        {DLB->GetDirectory(), EVolumeName->text().toStdString(), comment, _m_VolumeSerial});
    _m_Scanner = nullptr;
    if (result.outcome == TalVolumeScanner::Outcome::Created)
        _m_VolumeCreated = true;
    SetIdle(true);
}

void TAddVolumeForm::BStopClick()
{
    if (_m_Scanner != nullptr)
        _m_Scanner->RequestStop();
}

void TAddVolumeForm::SetIdle(bool idle)
{
    for (QWidget* control : std::initializer_list<QWidget*>{GBImportOptions, DCB, DLB, EVolumeName,
                                                            MVolumeComment, BStart, BClose})
        control->setEnabled(idle);
    BStop->setEnabled(!idle);
    if (idle)
    {
        LFile->setText("Ready...");
        PB->setValue(0);
    }
}

void TAddVolumeForm::reject()
{
    // Escape closes the window only while "Close" could.
    if (BClose->isEnabled())
        QDialog::reject();
}

void TAddVolumeForm::closeEvent(QCloseEvent* event)
{
    // The import runs in this window's event passes: it has to end first.
    if (_m_Scanner != nullptr)
    {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TAddVolumeForm::ImportStarted()
{
    SetIdle(false);
}

void TAddVolumeForm::SetProgressMaximum(std::int32_t maximum)
{
    PB->setMaximum(maximum > 0 ? maximum : 1);
}

void TAddVolumeForm::SetProgressPosition(std::int32_t position)
{
    PB->setValue(position);
}

void TAddVolumeForm::StepProgress()
{
    if (PB->value() < PB->maximum())
        PB->setValue(PB->value() + 1);
}

void TAddVolumeForm::SetStatusText(const std::string& text)
{
    LFile->setText(QString::fromStdString(text));
}

void TAddVolumeForm::ProcessEvents()
{
    QCoreApplication::processEvents();
}
