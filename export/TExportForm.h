#pragma once

#include <QDialog>

// The export window; created hidden at start-up.
class TExportForm : public QDialog
{
    Q_OBJECT

  public:
    explicit TExportForm(QWidget* parent = nullptr);

    // Called when the main window closes: writes the export options when they
    // were loaded in this run and "SaveExportOptions" is on.
    void StoreExportOptions();

  private:
    bool _m_OptionsLoaded = false;
};
