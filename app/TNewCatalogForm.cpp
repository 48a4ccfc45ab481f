#include "app/TNewCatalogForm.h"

TNewCatalogForm::TNewCatalogForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("NewCatalogForm");
    setWindowTitle("New catalog");
}
