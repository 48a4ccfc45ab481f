#include "chrome/TWaitForm.h"

TWaitForm::TWaitForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("WaitForm");
}
