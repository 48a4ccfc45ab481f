#pragma once

#include <QDialog>

// The wait window shown during long database work; created hidden at start-up.
class TWaitForm : public QDialog
{
    Q_OBJECT

public:
    explicit TWaitForm(QWidget* parent = nullptr);
};
