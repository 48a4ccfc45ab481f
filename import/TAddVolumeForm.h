#pragma once

#include <QDialog>

// The add-volume window; created hidden at start-up.
class TAddVolumeForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAddVolumeForm(QWidget* parent = nullptr);

    // Called when the main window closes: writes the import options when they
    // were loaded in this run and "SaveImportOptions" is on.
    void StoreImportOptions();

private:
    bool _m_OptionsLoaded = false;
};
