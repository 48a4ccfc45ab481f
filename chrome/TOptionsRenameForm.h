#pragma once

#include <QDialog>

// The rename window; created hidden at start-up.
class TOptionsRenameForm : public QDialog
{
    Q_OBJECT

public:
    explicit TOptionsRenameForm(QWidget* parent = nullptr);
};
