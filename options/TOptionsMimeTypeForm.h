#pragma once

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

// The "Mime Type" window of the options: an extension and its media type.
// OK keeps only the text after the extension's last "." (trimmed) and closes
// only when both fields hold something; Cancel or Escape close without a
// change.
class TOptionsMimeTypeForm : public QDialog
{
    Q_OBJECT

  public:
    explicit TOptionsMimeTypeForm(QWidget* parent = nullptr);

    // Shows the window modally over the two values (UTF-8); the extension is
    // read-only when a type is modified. True after OK, with the extension
    // as the window left it and the media type as typed.
    bool Execute(std::string& ext, std::string& mediaType, bool extensionReadOnly);

    void BOKClick();

    QLineEdit* EExtension;
    QLineEdit* EMediaType;
    QPushButton* BOK;
    QPushButton* BCancel;
};
