// "Add volume": the add-volume window over the selected catalog.
#include "actions/TalCatalogManager.h"
#include "actions/TalCatalogSelection.h"
#include "app/TApplicationForms.h"
#include "app/TMainForm.h"
#include "app/TalTreePlace.h"
#include "import/TAddVolumeForm.h"

#include <QPlainTextEdit>

// Opens the add-volume window over the selected catalog, but only when the catalog manager allows
// adding to the current selection. The window gets both connections, the saved import options, an
// empty comment and a fresh list of drives. Only when it reports a created volume is the tree
// rebuilt, with that new volume selected and shown.
void TMainForm::AAddVolumeExecute()
{
    if (!MakeCatalogManager()->CanAddVolume(CatalogSelection()))
        return;
    TAddVolumeForm* form = _m_Windows.Get(&TApplicationForms::AddVolumeForm);
    form->SetMasterDatabase(_m_MasterDatabase.get());
    form->SetCatalogDatabase(GetCatalogDatabase());
    form->LoadImportOptions();
    form->MVolumeComment->clear();
    form->RefreshDrives();
    ShowAddVolumeFolder(form);
    form->SetVolumeCreated(false);
    form->exec();
    if (!form->GetVolumeCreated())
        return;
    TalTreePlace added;
    added.Catalog = CatalogSelection().CatalogPath;
    added.VolumeId = form->GetCreatedVolumeId();
    RefreshCatalogView(added);
}
