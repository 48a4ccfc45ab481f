#include "options/TOptionsAvailableFilesForm.h"

TOptionsAvailableFilesForm::TOptionsAvailableFilesForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("OptionsAvailableFilesForm");
}
