#pragma once

#include <QDialog>

// The MIME-type window of the options; created hidden at start-up.
class TOptionsMimeTypeForm : public QDialog
{
    Q_OBJECT

  public:
    explicit TOptionsMimeTypeForm(QWidget* parent = nullptr);
};
