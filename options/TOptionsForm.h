#pragma once

#include <QDialog>

// The options window; created hidden at start-up.
class TOptionsForm : public QDialog
{
    Q_OBJECT

  public:
    explicit TOptionsForm(QWidget* parent = nullptr);
};
