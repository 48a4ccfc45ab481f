#include "options/TOptionsMimeTypeForm.h"

TOptionsMimeTypeForm::TOptionsMimeTypeForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("OptionsMimeTypeForm");
}
