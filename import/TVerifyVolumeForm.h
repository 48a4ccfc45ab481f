#pragma once

#include "import/TalScanObserver.h"
#include "import/TalVolumeVerifier.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// "Verify volume": the progress of TalVolumeVerifier with "Stop" while it
// runs (only this window hears input then), then its report with "Save..."
// and "Close".
class TVerifyVolumeForm : public QDialog, public TalScanObserver
{
    Q_OBJECT

  public:
    explicit TVerifyVolumeForm(QWidget* parent = nullptr);

    // Verifies the volume; the window stays up with the report when it was
    // verified and hides when it was refused or stopped.
    TalVolumeVerifier::Result Execute(TalSQLiteDatabase* catalog, std::int32_t volumeId);

    void BStopClick();
    void BSaveClick();
    // Writes the report to a text file; false (with the message shown) when it cannot.
    bool SaveReport(const QString& path);
    // Asks for the file "Save..." writes; a test answers instead of a dialog.
    std::function<QString()> AskFileName;

    QLabel* LFile;
    QProgressBar* PB;
    QPushButton* BStop;
    QPlainTextEdit* MReport;
    QPushButton* BSave;
    QPushButton* BClose;

    void SetProgressMaximum(std::int32_t maximum) override;
    void SetProgressPosition(std::int32_t position) override;
    void StepProgress() override;
    void SetStatusText(const std::string& text) override;
    void ProcessEvents() override;

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void ShowRunning(bool running);

    TalVolumeVerifier* _m_Verifier = nullptr;
    std::string _m_Report;
};
