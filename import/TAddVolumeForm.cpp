#include "import/TAddVolumeForm.h"

TAddVolumeForm::TAddVolumeForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("AddVolumeForm");
    setWindowTitle("Add new volume");
}

void TAddVolumeForm::StoreImportOptions()
{
    // Options that were never loaded into the window are not written back.
    if (!_m_OptionsLoaded)
        return;
}
