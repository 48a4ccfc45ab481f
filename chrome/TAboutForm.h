#pragma once

#include <QDialog>

// The about window; created hidden at start-up.
class TAboutForm : public QDialog
{
    Q_OBJECT

  public:
    explicit TAboutForm(QWidget* parent = nullptr);
};
