#include "options/TOptionsForm.h"

TOptionsForm::TOptionsForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("OptionsForm");
}
