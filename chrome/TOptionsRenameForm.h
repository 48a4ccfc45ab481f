#pragma once

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

// The rename window: one value, refused while it is blank. Escape or Cancel
// closes it without a change.
class TOptionsRenameForm : public QDialog
{
  public:
    explicit TOptionsRenameForm(QWidget* parent = nullptr);

    // Shows the window modally holding value; true after OK, with the value
    // as typed (UTF-8) in value.
    bool Execute(std::string& value);

    void BOKClick();

    QLineEdit* EName;
    QPushButton* BOK;
    QPushButton* BCancel;
};
