#pragma once

#include <QDialog>

// The search window; created hidden at start-up.
class TSearchForm : public QDialog
{
    Q_OBJECT

  public:
    explicit TSearchForm(QWidget* parent = nullptr);
};
