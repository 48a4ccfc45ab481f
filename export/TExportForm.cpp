#include "export/TExportForm.h"

TExportForm::TExportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("ExportForm");
}

void TExportForm::StoreExportOptions()
{
    // Options that were never loaded into the window are not written back.
    if (!_m_OptionsLoaded)
        return;
}
