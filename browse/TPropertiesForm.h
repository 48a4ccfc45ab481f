#pragma once

#include <QDialog>

// The properties window; created hidden at start-up.
class TPropertiesForm : public QDialog
{
    Q_OBJECT

  public:
    explicit TPropertiesForm(QWidget* parent = nullptr);
};
