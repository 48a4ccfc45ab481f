#pragma once

#include <QDialog>

// The available-files window of the options; created hidden at start-up.
class TOptionsAvailableFilesForm : public QDialog
{
    Q_OBJECT

  public:
    explicit TOptionsAvailableFilesForm(QWidget* parent = nullptr);
};
