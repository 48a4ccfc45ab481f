#pragma once

#include "import/TalScanObserver.h"
#include "import/TalVolumeUpdater.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class TalExtensionLists;
class TalFileDescriber;
struct TalImportOptions;

// The progress of "Update volume": the file being recorded, a progress bar
// and "Stop", as in the add-volume window. Shown for the update only; while
// it runs only this window hears input.
class TUpdateVolumeForm : public QDialog, public TalScanObserver
{
    Q_OBJECT

  public:
    explicit TUpdateVolumeForm(QWidget* parent = nullptr);

    // Updates the volume with those options (a describer given by a test
    // instead, when not null), then hides.
    TalVolumeUpdater::Result Execute(TalSQLiteDatabase* catalog, std::int32_t volumeId,
                                     const TalImportOptions& options,
                                     const TalExtensionLists& lists);
    void SetDescriber(TalFileDescriber* describer) { _m_Describer = describer; }

    void BStopClick();

    QLabel* LFile;
    QProgressBar* PB;
    QPushButton* BStop;

    void SetProgressMaximum(std::int32_t maximum) override;
    void SetProgressPosition(std::int32_t position) override;
    void StepProgress() override;
    void SetStatusText(const std::string& text) override;
    void ProcessEvents() override;

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    TalVolumeUpdater* _m_Updater = nullptr;
    TalFileDescriber* _m_Describer = nullptr;
};
