// "Verify volume": the selected volume's drive compared with the catalog, which stays as it is.
#include "actions/TalCatalogManager.h"
#include "actions/TalCatalogSelection.h"
#include "app/TMainForm.h"
#include "core/TalBusyState.h"
#include "import/TVerifyVolumeForm.h"

void TMainForm::AVerifyVolumeExecute()
{
    const std::unique_ptr<TalCatalogManager> manager = MakeCatalogManager();
    {
        const TalBusyState busy(nullptr);
        // The same volumes as update: the catalog's connection must hold this catalog.
        if (!SelectVolumeTarget(*manager, false) || !manager->CanVerifyVolume(CatalogSelection()))
            return;
    }
    _m_Windows.Get<TVerifyVolumeForm>()->Execute(GetCatalogDatabase(), CatalogSelection().VolumeId);
}
