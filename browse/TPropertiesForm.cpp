#include "browse/TPropertiesForm.h"

TPropertiesForm::TPropertiesForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("PropertiesForm");
}
