#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The "About" window: the product and its version, and the licence terms of
// the program and of the libraries it links and loads, with where each comes
// from. "OK" or Escape close it.
class TAboutForm : public QDialog
{
    Q_OBJECT

  public:
    explicit TAboutForm(QWidget* parent = nullptr);

    QLabel* LProductName;
    QLabel* LProductDescription;
    QPlainTextEdit* MLicense;
    QPushButton* BOK;
};
