// "Update volume": the selected volume walked again, only what changed described.
#include "actions/TalCatalogManager.h"
#include "actions/TalCatalogSelection.h"
#include "app/TMainForm.h"
#include "app/TalTreePlace.h"
#include "core/TalBusyState.h"
#include "import/TUpdateVolumeForm.h"
#include "import/TalExtensionLists.h"
#include "import/TalImportOptions.h"
#include "platform/TalMessageSink.h"
#include "storage/TalException.h"

void TMainForm::AUpdateVolumeExecute()
{
    // The busy state lives in its own block and ends before the update window opens.
    const std::unique_ptr<TalCatalogManager> manager = MakeCatalogManager();
    {
        const TalBusyState busy(nullptr);
        if (!SelectVolumeTarget(*manager, false) || !manager->CanUpdateVolume(CatalogSelection()))
            return;
    }
    // The catalog keeps no options per volume: the stored ones of the import serve.
    TalImportOptions options;
    TalExtensionLists lists;
    try
    {
        // The extension lists and options come from the master database; on failure the error is
        // shown and the volume is left as it is.
        lists.Load(_m_MasterDatabase.get());
        options.Load(_m_MasterDatabase.get());
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
        return;
    }
    const TalCatalogSelection selection = CatalogSelection();
    const TalVolumeUpdater::Result result = _m_Windows.Get<TUpdateVolumeForm>()->Execute(
        GetCatalogDatabase(), selection.VolumeId, options, lists);
    // Only an actual update refreshes the tree. The refresh returns to the same catalog and
    // volume.
    if (result.outcome != TalVolumeUpdater::Outcome::Updated)
        return;
    TalTreePlace updated;
    updated.Catalog = selection.CatalogPath;
    updated.VolumeId = selection.VolumeId;
    RefreshCatalogView(updated);
}
