// "Add volume": the add-volume window over the selected catalog.
#include "actions/TalCatalogManager.h"
#include "actions/TalCatalogSelection.h"
#include "app/TApplicationForms.h"
#include "app/TMainForm.h"
#include "import/TAddVolumeForm.h"

#include <QPlainTextEdit>

TAddVolumeForm* TMainForm::AddVolumeForm()
{
    if (_m_Forms != nullptr && _m_Forms->AddVolumeForm != nullptr)
        return _m_Forms->AddVolumeForm;
    if (_m_OwnAddVolumeForm == nullptr)
        _m_OwnAddVolumeForm = new TAddVolumeForm(this);
    return _m_OwnAddVolumeForm;
}

void TMainForm::AAddVolumeExecute()
{
    if (!MakeCatalogManager()->CanAddVolume(CatalogSelection()))
        return;
    TAddVolumeForm* form = AddVolumeForm();
    form->SetMasterDatabase(_m_MasterDatabase.get());
    form->SetCatalogDatabase(GetCatalogDatabase());
    form->LoadImportOptions();
    form->MVolumeComment->clear();
    form->RefreshDrives();
    form->SetVolumeCreated(false);
    form->exec();
    if (form->GetVolumeCreated())
        RefreshCatalogView();
}
