#pragma once

#include <QDialog>

// The new-catalog window; created hidden at start-up.
class TNewCatalogForm : public QDialog
{
    Q_OBJECT

public:
    explicit TNewCatalogForm(QWidget* parent = nullptr);
};
