#include "core/TalBusyState.h"
#include "import/TAddVolumeForm.h"
#include "import/TalDescriptionPipeline.h"
#include "import/TalFolderList.h"
#include "import/TalProgressDisplay.h"
#include "import/TalVolumeChecksums.h"
#include "import/TalVolumeScanner.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <memory>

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
    TalVolumeScanner scanner(_m_CatalogDatabase, _m_Progress.get(), describer);
    TalVolumeChecksums checksums;
    if (GetImportOptions().Checksums)
        scanner.SetChecksums(&checksums);
    scanner.SetCrossFileSystems(GetImportOptions().CrossFileSystems);
    _m_Scanner = &scanner;
    const TalVolumeScanner::Result result = scanner.Import(
        {DLB->GetDirectory(), EVolumeName->text().toStdString(), comment, _m_VolumeSerial});
    _m_Scanner = nullptr;
    if (result.outcome == TalVolumeScanner::Outcome::Created)
    {
        _m_VolumeCreated = true;
        _m_CreatedVolumeId = result.VolumeId;
    }
    SetIdle(true);
}

void TAddVolumeForm::BStopClick()
{
    if (_m_Scanner != nullptr)
        _m_Scanner->RequestStop();
}

void TAddVolumeForm::SetIdle(bool idle)
{
    for (QWidget* control :
         std::initializer_list<QWidget*>{GBImportOptions, DCB, EPath, BBrowse, DLB, EVolumeName,
                                         MVolumeComment, BStart, BClose})
        control->setEnabled(idle);
    BStop->setEnabled(!idle);
    if (idle)
        _m_Progress->Reset();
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
