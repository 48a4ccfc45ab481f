// The properties, options and about windows as the main window opens them.
#include "app/TApplicationForms.h"
#include "app/TCatalogTreeNode.h"
#include "app/TMainForm.h"
#include "app/TalBrowseController.h"
#include "app/TalListView.h"
#include "browse/TPropertiesForm.h"
#include "chrome/TAboutForm.h"
#include "core/VolumeItemInfo.h"
#include "options/TOptionsForm.h"
#include "options/TalOptions.h"
#include "platform/TalMessageSink.h"

#include <QTreeWidget>

// Routes the properties, options and about actions to their handlers.
void TMainForm::ConnectDialogs()
{
    ConnectAction(AProperties, &TMainForm::APropertiesExecute);
    ConnectAction(AOptions, &TMainForm::AOptionsExecute);
    ConnectAction(AAbout, &TMainForm::AAboutExecute);
}

// Fetches the options window. Only when it is the application's own options window does it get the
// forms for its sub-windows.
TOptionsForm* TMainForm::OptionsForm()
{
    TOptionsForm* form = _m_Windows.Get(&TApplicationForms::OptionsForm);
    // The program entry's options window opens the program entry's sub-windows.
    if (_m_Forms != nullptr && form == _m_Forms->OptionsForm)
        form->SetForms(_m_Forms->OptionsAvailableFilesForm, _m_Forms->OptionsMimeTypeForm);
    return form;
}

// Fills the properties window from the list row when the list is active, otherwise from the tree
// node. The method returns without opening the window when there is nothing to show.
void TMainForm::APropertiesExecute()
{
    TPropertiesForm* form = _m_Windows.Get(&TApplicationForms::PropertiesForm);
    form->SetDatabases(GetCatalogDatabase(), _m_MasterDatabase.get(), _m_DateTimeFormat);
    if (FileListIsActiveControl())
    {
        const VolumeItemInfo* item = SelectedFileItem();
        if (item == nullptr)
            return;
        // A volume row shows volume properties and a folder row folder properties. Every other
        // kind is shown as a file.
        switch (item->Kind)
        {
        case VolumeItemInfo::VolumeKind:
            form->ShowVolumeProperties(item->VolumeId);
            break;
        case VolumeItemInfo::FolderKind:
            form->ShowFolderProperties(item->VolumeId, item->Id);
            break;
        default:
            form->ShowFileProperties(item->VolumeId, item->Id);
            break;
        }
    }
    else
    {
        const TCatalogTreeNode* node = SelectedNode();
        if (node == nullptr)
            return;
        // The connection follows the selection; make sure it holds the node's catalog.
        const QTreeWidgetItem* root = node;
        while (root->parent() != nullptr)
            root = root->parent();
        std::string error;
        // The connection is pointed at the root catalog's file first. On failure its error text is
        // shown and no window opens.
        if (!_m_Browse->FollowCatalog(static_cast<const TCatalogTreeNode*>(root)->Info().Path,
                                      error))
        {
            TalMessageSink::ShowError(error);
            return;
        }
        const CatalogItemInfo& info = node->Info();
        switch (info.Kind)
        {
        case CatalogNodeKind::Catalog:
            form->ShowCatalogProperties(info.Path);
            break;
        case CatalogNodeKind::Volume:
            form->ShowVolumeProperties(info.VolumeId);
            break;
        case CatalogNodeKind::Folder:
            form->ShowFolderProperties(info.VolumeId, info.Id);
            break;
        // Archives and disc images show file properties. Any other kind opens nothing.
        case CatalogNodeKind::Archive:
        case CatalogNodeKind::DiscImage:
            form->ShowFileProperties(info.VolumeId, info.Id);
            break;
        default:
            return;
        }
    }
    form->exec();
}

// If the options cannot be prepared, the window is not shown. After it closes, any change leads to
// compacting the master database and asking for a restart.
void TMainForm::AOptionsExecute()
{
    TOptionsForm* form = OptionsForm();
    form->SetMasterDatabase(_m_MasterDatabase.get());
    form->SetProgramPath(_m_ProgramPath);
    if (!form->PrepareOptions())
        return;
    form->exec();
    if (form->GetChanged())
        TalOptions::CompactAndAskRestart(_m_MasterDatabase.get());
}

void TMainForm::AAboutExecute()
{
    _m_Windows.Get(&TApplicationForms::AboutForm)->exec();
}
