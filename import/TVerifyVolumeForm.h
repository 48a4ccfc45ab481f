#pragma once

#include "import/TVolumeProgressForm.h"
#include "import/TalVolumeVerifier.h"

#include <functional>

class QPlainTextEdit;

// "Verify volume": the progress of TalVolumeVerifier with "Stop" while it
// runs (only this window hears input then), then its report with "Save..."
// and "Close".
class TVerifyVolumeForm : public TVolumeProgressForm
{
    Q_OBJECT

  public:
    explicit TVerifyVolumeForm(QWidget* parent = nullptr);

    // Verifies the volume; the window stays up with the report when it was
    // verified and hides when it was refused or stopped.
    TalVolumeVerifier::Result Execute(TalSQLiteDatabase* catalog, std::int32_t volumeId);

    void BSaveClick();
    // Writes the report to a text file; false (with the message shown) when it cannot.
    bool SaveReport(const QString& path);
    // Asks for the file "Save..." writes; a test answers instead of a dialog.
    std::function<QString()> AskFileName;

    QPlainTextEdit* MReport;
    QPushButton* BSave;
    QPushButton* BClose;

  protected:
    void reject() override;

  private:
    void ShowRunning(bool running);

    std::string _m_Report;
};
