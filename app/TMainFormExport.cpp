// "Export": the export window over the selected volume or folder.
#include "app/TApplicationForms.h"
#include "app/TCatalogTreeNode.h"
#include "app/TMainForm.h"
#include "core/VolumeItemInfo.h"
#include "export/TExportForm.h"

#include <QTreeWidget>

// Builds the export context from the list row or from the tree node. Only volumes and folders can
// be exported, and a folder Id of 0 stands for the whole volume.
void TMainForm::AExportExecute()
{
    TExportForm::Context context;
    if (FileListIsActiveControl())
    {
        const VolumeItemInfo* item = SelectedFileItem();
        // The action state may still be a folder's after a keyboard move to a file.
        if (item == nullptr || item->Kind == VolumeItemInfo::FileKind)
            return;
        context.volumeId = item->VolumeId;
        // A volume row exports from folder 0. A folder row exports from its own Id.
        context.folderId = item->Kind == VolumeItemInfo::VolumeKind ? 0 : item->Id;
    }
    else
    {
        const TCatalogTreeNode* node = SelectedNode();
        if (node == nullptr)
            return;
        // A catalog, archive or any other kind of node returns without opening the window.
        if (node->Info().Kind == CatalogNodeKind::Volume)
            context.folderId = 0;
        else if (node->Info().Kind == CatalogNodeKind::Folder)
            context.folderId = node->Info().Id;
        else
            return;
        context.volumeId = node->Info().VolumeId;
    }
    // The databases, the date format and the wait window are added after either branch, the same
    // for both.
    context.masterDatabase = _m_MasterDatabase.get();
    context.catalogDatabase = GetCatalogDatabase();
    context.dateTimeFormat = _m_DateTimeFormat;
    context.wait = WaitWindow();
    TExportForm* form = _m_Windows.Get(&TApplicationForms::ExportForm);
    form->SetContext(context);
    form->LoadExportOptions();
    form->exec();
}
