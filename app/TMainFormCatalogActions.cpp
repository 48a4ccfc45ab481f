// The catalog and volume actions of the main window. The checks, questions,
// messages and writes are TalCatalogManager's; this file copies the selection
// out of the tree and the list, shows the small windows and refreshes the view.
#include "actions/TalCatalogManager.h"
#include "actions/TalCatalogSelection.h"
#include "app/TApplicationForms.h"
#include "app/TCatalogTreeNode.h"
#include "app/TMainForm.h"
#include "app/TNewCatalogForm.h"
#include "app/TOpenCatalogForm.h"
#include "app/TalBrowseController.h"
#include "app/TalListView.h"
#include "app/TalTreePlace.h"
#include "chrome/TOptionsRenameForm.h"
#include "chrome/TWaitForm.h"
#include "core/ProcessMessages.h"
#include "core/TalBusyState.h"
#include "core/TalDisplayText.h"
#include "core/VolumeItemInfo.h"
#include "storage/TalSQLiteDatabase.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QStandardItemModel>
#include <QTreeWidget>

namespace
{
// Depth of a tree node: 0 for a catalog.
int LevelOf(const QTreeWidgetItem* node)
{
    // Counts parent links up to the top. A catalog has no parent and gives 0, a volume directly
    // below it gives 1, and a folder inside that volume gives 2. Deeper nodes keep counting.
    int level = 0;
    for (const QTreeWidgetItem* up = node->parent(); up != nullptr; up = up->parent())
        ++level;
    return level;
}

// Climbs the parent links to the top-level item, which is the catalog node holding any selected
// node. A top-level node returns itself.
QTreeWidgetItem* RootOf(QTreeWidgetItem* node)
{
    while (node->parent() != nullptr)
        node = node->parent();
    return node;
}

// Collapses the children before the node itself, so the whole branch is closed and a later expand
// shows every level closed.
void CollapseWithDescendants(QTreeWidgetItem* node)
{
    for (int i = 0; i < node->childCount(); ++i)
        CollapseWithDescendants(node->child(i));
    node->setExpanded(false);
}
} // namespace

// Routes each catalog and volume action of the window to its handler in this file.
void TMainForm::ConnectCatalogActions()
{
    ConnectAction(ANewCatalog, &TMainForm::ANewCatalogExecute);
    ConnectAction(AOpenCatalog, &TMainForm::AOpenCatalogExecute);
    ConnectAction(ARenameCatalog, &TMainForm::ARenameCatalogExecute);
    ConnectAction(ACloseCatalog, &TMainForm::ACloseCatalogExecute);
    ConnectAction(ADeleteCatalog, &TMainForm::ADeleteCatalogExecute);
    ConnectAction(ACompactCatalog, &TMainForm::ACompactCatalogExecute);
    ConnectAction(ARenameVolume, &TMainForm::ARenameVolumeExecute);
    ConnectAction(ADeleteVolume, &TMainForm::ADeleteVolumeExecute);
    ConnectAction(AUpdateVolume, &TMainForm::AUpdateVolumeExecute);
    ConnectAction(AVerifyVolume, &TMainForm::AVerifyVolumeExecute);
}

// Copies the tree selection into a plain value for the manager: the level, the shown name, the
// catalog path and the volume Id. With no current item every field keeps its default, and the
// manager's checks see that.
TalCatalogSelection TMainForm::CatalogSelection() const
{
    TalCatalogSelection selection;
    QTreeWidgetItem* node = TVCatalogs->currentItem();
    if (node == nullptr)
        return selection;
    const int level = LevelOf(node);
    // Every level of 2 or more counts as Folder, so a folder nested four deep is still a Folder
    // selection.
    selection.NodeLevel = level == 0   ? TalCatalogSelection::Level::Catalog
                          : level == 1 ? TalCatalogSelection::Level::Volume
                                       : TalCatalogSelection::Level::Folder;
    const auto* treeNode = dynamic_cast<const TCatalogTreeNode*>(node);
    // A TCatalogTreeNode supplies its NameText. Any other item falls back to the text of its first
    // column.
    selection.NodeText = (treeNode != nullptr ? treeNode->NameText() : node->text(0)).toStdString();
    // The path always comes from the top-level node, so a volume or folder selection still names
    // its catalog file. A root that is not a TCatalogTreeNode leaves the path at its default.
    if (const auto* root = dynamic_cast<const TCatalogTreeNode*>(RootOf(node)))
        selection.CatalogPath = root->Info().Path;
    // The volume Id is read from the selected node itself, whatever its level.
    if (const auto* item = dynamic_cast<const TCatalogTreeNode*>(node))
        selection.VolumeId = item->Info().VolumeId;
    return selection;
}

// Builds a new manager for each command, over the master database and the browse controller's
// current connection. The caller owns it, so it ends with the command.
std::unique_ptr<TalCatalogManager> TMainForm::MakeCatalogManager()
{
    // The window's own connection, lent for the one command.
    auto manager = std::make_unique<TalCatalogManager>(_m_MasterDatabase.get(),
                                                       _m_Browse->Connection(), _m_ProgramPath);
    // The progress routine is handed over for the manager to call back during long work.
    manager->SetProgressRoutine(ProcessMessagesRoutine);
    // The wait window is optional: without the application forms, or without their wait window,
    // the manager gets no wait indicator.
    if (_m_Forms != nullptr && _m_Forms->WaitForm != nullptr)
        manager->SetWaitIndicator(_m_Forms->WaitForm);
    return manager;
}

void TMainForm::RefreshCatalogView()
{
    RefreshCatalogView(TalTreePlace());
}

// Reloads the whole tree, then tries to go back to the given place. The overload above passes a
// default place.
void TMainForm::RefreshCatalogView(const TalTreePlace& place)
{
    LoadCatalogTree();
    ShowTreePlace(place);
    // If no node is current after that and catalogs exist, the first catalog is selected and
    // clicked, so the list and the panels show something.
    if (TVCatalogs->currentItem() == nullptr && TVCatalogs->topLevelItemCount() > 0)
    {
        TVCatalogs->setCurrentItem(TVCatalogs->topLevelItem(0));
        TVCatalogsClick();
    }
    // The browse controller learns the current node before the action states and the list are
    // rebuilt from it.
    _m_Browse->SetLastClickedNode(TVCatalogs->currentItem());
    // Passing the tree as the sender makes UpdateActionStates use the tree rules, not the list
    // rules.
    UpdateActionStates(TVCatalogs);
    FillFileList(TVCatalogs->currentItem());
}

// Registers a catalog file given by name, reloads the tree and selects the catalog whose register
// name matches.
void TMainForm::OpenCatalogDocument(const std::string& fileName)
{
    const std::optional<std::string> name = MakeCatalogManager()->RegisterDocument(fileName);
    // Without a name nothing was registered, and the tree is not even reloaded.
    if (!name)
        return;
    LoadCatalogTree();
    // The registered name goes through DisplayText, and each node's text is reduced to its
    // register name, so both sides of the compare have the same form.
    const std::string caption = DisplayText(*name).toStdString();
    for (int i = 0; i < TVCatalogs->topLevelItemCount(); ++i)
    {
        QTreeWidgetItem* node = TVCatalogs->topLevelItem(i);
        const auto* treeNode = dynamic_cast<const TCatalogTreeNode*>(node);
        const QString text = treeNode != nullptr ? treeNode->NameText() : node->text(0);
        if (TalCatalogManager::RegisterNameOfNodeText(text.toStdString()) == caption)
        {
            TVCatalogs->setCurrentItem(node);
            break;
        }
    }
    // A name that matches no node falls back to the first catalog. The click then runs for
    // whichever node is current, even when there are no catalogs.
    if (TVCatalogs->currentItem() == nullptr && TVCatalogs->topLevelItemCount() > 0)
        TVCatalogs->setCurrentItem(TVCatalogs->topLevelItem(0));
    TVCatalogsClick();
}

// The manager is lent to the window while it is open, so the window's checks work on the same
// connections as the registration that follows.
void TMainForm::ANewCatalogExecute()
{
    TNewCatalogForm* form = _m_Windows.Get(&TApplicationForms::NewCatalogForm);
    const std::unique_ptr<TalCatalogManager> manager = MakeCatalogManager();
    form->SetManager(manager.get());
    form->Prepare(_m_NewCatalogDefaultPath);
    const bool created = form->exec() == QDialog::Accepted;
    // The window is reused later, so its pointer is cleared before the manager is destroyed at the
    // end of this method.
    form->SetManager(nullptr);
    // Registration runs only after OK. A refused registration leaves the tree as it was.
    if (created && manager->RegisterCatalog(form->CatalogName(), form->CatalogFileName()))
        RefreshCatalogView();
}

// Follows the same steps as a new catalog, with the open window: lend the manager, run the window,
// withdraw the manager, register on OK.
void TMainForm::AOpenCatalogExecute()
{
    TOpenCatalogForm* form = _m_Windows.Get(&TApplicationForms::OpenCatalogForm);
    const std::unique_ptr<TalCatalogManager> manager = MakeCatalogManager();
    form->SetManager(manager.get());
    form->Prepare(_m_NewCatalogDefaultPath);
    const bool accepted = form->exec() == QDialog::Accepted;
    form->SetManager(nullptr);
    if (accepted && manager->RegisterCatalog(form->CatalogName(), form->CatalogFileName()))
        RefreshCatalogView();
}

// The manager checks and asks. The tree is reloaded only when it reports that the catalog was
// closed.
void TMainForm::ACloseCatalogExecute()
{
    if (MakeCatalogManager()->CloseCatalog(CatalogSelection()))
        RefreshCatalogView();
}

void TMainForm::ADeleteCatalogExecute()
{
    // The busy state lasts until the method returns, so it covers both the delete and the reload.
    const TalBusyState busy(nullptr);
    if (MakeCatalogManager()->DeleteCatalog(CatalogSelection()))
        RefreshCatalogView();
}

// The selection is read once and used for the check, for the window's start value and for the
// rename, so all three see the same node.
void TMainForm::ARenameCatalogExecute()
{
    const std::unique_ptr<TalCatalogManager> manager = MakeCatalogManager();
    const TalCatalogSelection selection = CatalogSelection();
    if (!manager->CanRenameCatalog(selection))
        return;
    TCatalogTreeNode* node = SelectedNode();
    // The window offers the name alone, never the invalid-catalog marker.
    std::string value = TalCatalogManager::RegisterNameOfNodeText(selection.NodeText);
    TOptionsRenameForm* form = _m_Windows.Get(&TApplicationForms::OptionsRenameForm);
    if (!form->Execute(value))
        return;
    // On success only the node's caption changes, with no reload. The typed value is reduced to
    // its register name again before it is shown.
    if (manager->RenameCatalog(selection, value))
        node->SetCatalogName(
            QString::fromStdString(TalCatalogManager::RegisterNameOfNodeText(value)));
}

// The result is not used, and the tree is not refreshed afterwards.
void TMainForm::ACompactCatalogExecute()
{
    const TalBusyState busy(nullptr);
    MakeCatalogManager()->CompactCatalog(CatalogSelection());
}

// Resolves the volume that a rename or delete acts on. From the list, the selected row is checked
// first and the tree is moved to that row's volume. In every case the final check runs on the tree
// selection.
bool TMainForm::SelectVolumeTarget(TalCatalogManager& manager, bool forRename)
{
    const TalCatalogManager::VolumeAction action = forRename
                                                       ? TalCatalogManager::VolumeAction::Rename
                                                       : TalCatalogManager::VolumeAction::Delete;
    if (FileListIsActiveControl())
    {
        // The rows' own data: the model answers no item roles of its own.
        const VolumeItemInfo* item = SelectedFileItem();
        // With no row, FileKind only fills the argument; the first argument already tells the
        // manager that nothing is selected.
        if (!manager.CheckVolumeListItem(
                item != nullptr, item != nullptr ? item->Kind : VolumeItemInfo::FileKind, action))
            return false;
        // The tree follows the item: its catalog, then the volume with the item's Id.
        const int volumeId = item->VolumeId;
        QTreeWidgetItem* node = TVCatalogs->currentItem();
        if (node != nullptr)
        {
            QTreeWidgetItem* root = RootOf(node);
            // The catalog is selected first, so if no child has the row's volume Id, the catalog
            // itself stays current and the node check below sees a catalog.
            TVCatalogs->setCurrentItem(root);
            for (int i = 0; i < root->childCount(); ++i)
            {
                const auto* child = dynamic_cast<const TCatalogTreeNode*>(root->child(i));
                if (child != nullptr && child->Info().Id == volumeId)
                {
                    TVCatalogs->setCurrentItem(root->child(i));
                    break;
                }
            }
        }
    }
    return manager.CheckVolumeNode(CatalogSelection(), action);
}

void TMainForm::ARenameVolumeExecute()
{
    const std::unique_ptr<TalCatalogManager> manager = MakeCatalogManager();
    // Read before SelectVolumeTarget, which moves the tree's current item.
    const bool fromList = FileListIsActiveControl();
    if (!SelectVolumeTarget(*manager, true))
        return;
    QTreeWidgetItem* node = TVCatalogs->currentItem();
    // The window opens with the volume's caption as the tree shows it.
    std::string value = node->text(0).toStdString();
    TOptionsRenameForm* form = _m_Windows.Get(&TApplicationForms::OptionsRenameForm);
    if (!form->Execute(value))
        return;
    // The selection is read again here, because SelectVolumeTarget may have moved the tree to the
    // volume.
    if (manager->RenameVolume(CatalogSelection(), value))
    {
        node->setText(0, QString::fromStdString(value));
        // After the rename the catalog is selected and collapsed with all its levels, then
        // clicked, so the list is filled again from the catalog.
        QTreeWidgetItem* catalog = node->parent();
        TVCatalogs->setCurrentItem(catalog);
        CollapseWithDescendants(catalog);
        if (fromList)
            _m_Browse->SetLastClickedNode(nullptr);
        TVCatalogsClick();
    }
}

// The tree is reloaded only when both the target check and the delete succeed; a failed check
// skips the delete.
void TMainForm::ADeleteVolumeExecute()
{
    const TalBusyState busy(nullptr);
    const std::unique_ptr<TalCatalogManager> manager = MakeCatalogManager();
    if (SelectVolumeTarget(*manager, false) && manager->DeleteVolume(CatalogSelection()))
        RefreshCatalogView();
}
