#include "chrome/TOptionsRenameForm.h"

TOptionsRenameForm::TOptionsRenameForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("OptionsRenameForm");
    setWindowTitle("Rename");
}
