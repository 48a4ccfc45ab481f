#pragma once

#include <QDialog>

// The open-catalog window; created hidden at start-up.
class TOpenCatalogForm : public QDialog
{
    Q_OBJECT

public:
    explicit TOpenCatalogForm(QWidget* parent = nullptr);
};
