// The properties, options and about windows as the main window opens them.
#include "app/TApplicationForms.h"
#include "app/TCatalogTreeNode.h"
#include "app/TMainForm.h"
#include "app/TalListView.h"
#include "browse/TPropertiesForm.h"
#include "chrome/TAboutForm.h"
#include "core/VolumeItemInfo.h"
#include "options/TOptionsForm.h"
#include "options/TalOptions.h"
#include "platform/TalMessageSink.h"

#include <QTreeWidget>

void TMainForm::ConnectDialogs()
{
    ConnectAction(AProperties, &TMainForm::APropertiesExecute);
    ConnectAction(AOptions, &TMainForm::AOptionsExecute);
    ConnectAction(AAbout, &TMainForm::AAboutExecute);
}

TPropertiesForm* TMainForm::PropertiesForm()
{
    if (_m_Forms != nullptr && _m_Forms->PropertiesForm != nullptr)
        return _m_Forms->PropertiesForm;
    if (_m_OwnPropertiesForm == nullptr)
        _m_OwnPropertiesForm = new TPropertiesForm(this);
    return _m_OwnPropertiesForm;
}

TOptionsForm* TMainForm::OptionsForm()
{
    if (_m_Forms != nullptr && _m_Forms->OptionsForm != nullptr)
    {
        _m_Forms->OptionsForm->SetForms(_m_Forms->OptionsAvailableFilesForm,
                                        _m_Forms->OptionsMimeTypeForm);
        return _m_Forms->OptionsForm;
    }
    if (_m_OwnOptionsForm == nullptr)
        _m_OwnOptionsForm = new TOptionsForm(this);
    return _m_OwnOptionsForm;
}

TAboutForm* TMainForm::AboutForm()
{
    if (_m_Forms != nullptr && _m_Forms->AboutForm != nullptr)
        return _m_Forms->AboutForm;
    if (_m_OwnAboutForm == nullptr)
        _m_OwnAboutForm = new TAboutForm(this);
    return _m_OwnAboutForm;
}

void TMainForm::APropertiesExecute()
{
    TPropertiesForm* form = PropertiesForm();
    form->SetDatabases(GetCatalogDatabase(), _m_MasterDatabase.get(), _m_DateTimeFormat);
    if (FileListIsActiveControl())
    {
        const VolumeItemInfo* item = SelectedFileItem();
        if (item == nullptr)
            return;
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
        if (!FollowCatalog(static_cast<const TCatalogTreeNode*>(root)->Info().Path, error))
        {
            TalMessageSink::ShowError(error);
            return;
        }
        const CatalogItemInfo& info = node->Info();
        switch (info.Kind)
        {
        case CatalogItemInfo::CatalogKind:
            form->ShowCatalogProperties(info.Path);
            break;
        case CatalogItemInfo::VolumeKind:
            form->ShowVolumeProperties(info.VolumeId);
            break;
        case CatalogItemInfo::FolderKind:
            form->ShowFolderProperties(info.VolumeId, info.Id);
            break;
        case CatalogItemInfo::ArchiveKind:
        case CatalogItemInfo::DiscImageKind:
            form->ShowFileProperties(info.VolumeId, info.Id);
            break;
        default:
            return;
        }
    }
    form->exec();
}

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
    AboutForm()->exec();
}
