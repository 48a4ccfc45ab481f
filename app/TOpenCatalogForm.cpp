#include "app/TOpenCatalogForm.h"

TOpenCatalogForm::TOpenCatalogForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("OpenCatalogForm");
    setWindowTitle("Open catalog");
}
