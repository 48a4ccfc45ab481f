// The catalog tree of the main window, the action states it decides and what
// the browsing (TalBrowseController) hands out to the rest of the window.
#include "actions/TalActionStates.h"
#include "actions/TalCatalogTreeReader.h"
#include "app/TApplicationForms.h"
#include "app/TCatalogTreeNode.h"
#include "app/TMainForm.h"
#include "app/TalBrowseController.h"
#include "app/TalListView.h"
#include "chrome/TWaitForm.h"
#include "core/VolumeItemInfo.h"
#include "platform/TalMessageSink.h"
#include "platform/TalWaitIndicator.h"

#include <QAction>
#include <QTreeWidget>
#include <array>

// Reads the register and its catalogs through the reader. Returns true only when the whole read
// succeeded.
bool TMainForm::LoadCatalogTree()
{
    TalCatalogTreeReader reader(_m_MasterDatabase.get(), _m_ProgramPath);
    const TalCatalogTreeReader::Result content = reader.Read();
    if (!content.registerOpened)
    {
        // The register itself could not be read: the tree is left as it was.
        TalMessageSink::ShowError(content.error);
        return false;
    }
    // A partial read still shows the catalogs that were read, then reports the error and returns
    // false.
    _m_Browse->ShowCatalogs(content.catalogs);
    if (!content.complete)
    {
        TalMessageSink::ShowError(content.error);
        return false;
    }
    return true;
}

TCatalogTreeNode* TMainForm::SelectedNode() const
{
    return _m_Browse->SelectedNode();
}

// Enables actions from the control that raised the event. The two lists use the list rules and any
// other sender uses the tree rules. Then a read-only catalog loses its writes, and only handled
// actions stay enabled.
void TMainForm::UpdateActionStates(QObject* sender)
{
    TalActionStates::States states{};
    // The list shows what the tree's node holds: both are in the node's catalog.
    const TCatalogTreeNode* catalogNode = SelectedNode();
    // Walks up from the selected node to its catalog. A parent that is not a TCatalogTreeNode ends
    // the walk at null, and readOnly is then false.
    while (catalogNode != nullptr && catalogNode->parent() != nullptr)
        catalogNode = dynamic_cast<const TCatalogTreeNode*>(catalogNode->parent());
    const bool readOnly = catalogNode != nullptr && catalogNode->IsReadOnlyCatalog();
    if (sender == LVFiles || sender == LVArchivedFiles)
    {
        // The archived list passes no item, so only the flag for which list it is shapes its
        // states.
        const VolumeItemInfo* item = sender == LVFiles ? SelectedFileItem() : nullptr;
        states = TalActionStates::ForList(sender == LVFiles,
                                          item != nullptr ? std::optional<std::uint8_t>(item->Kind)
                                                          : std::nullopt);
    }
    else
    {
        const TCatalogTreeNode* node = SelectedNode();
        if (node == nullptr)
            states = TalActionStates::ForTree(std::nullopt, false);
        else
            states = TalActionStates::ForTree(node->Info().Kind, node->IsInvalidCatalog());
    }
    // The order must match the indices of TalActionStates, because states[i] is applied to
    // actions[i], and the size is fixed at TalActionStates::Count.
    const std::array<QAction*, TalActionStates::Count> actions = {ANewCatalog,
                                                                  AOpenCatalog,
                                                                  ARenameCatalog,
                                                                  ACloseCatalog,
                                                                  ADeleteCatalog,
                                                                  ACompactCatalog,
                                                                  AAddVolume,
                                                                  ARenameVolume,
                                                                  ADeleteVolume,
                                                                  ASearch,
                                                                  AExport,
                                                                  AProperties,
                                                                  AOpenFromOriginalLocation};
    // Verify only reads: it goes with the selection, whether or not the catalog may change.
    const bool volumeSelected = states[TalActionStates::DeleteVolume];
    if (readOnly)
        states = TalActionStates::WithoutWrites(states);
    // An action is enabled only when its state allows it and it is in the handled set.
    for (std::size_t i = 0; i < actions.size(); ++i)
        actions[i]->setEnabled(states[i] && _m_HandledActions.count(actions[i]) != 0);
    // Whatever a volume can be deleted from, it can be updated from.
    AUpdateVolume->setEnabled(ADeleteVolume->isEnabled() &&
                              _m_HandledActions.count(AUpdateVolume) != 0);
    // AFindSameContent may not exist yet. When it does, it is enabled only for LVFiles with a
    // selected file that has a checksum.
    if (AFindSameContent != nullptr)
        AFindSameContent->setEnabled(sender == LVFiles && SelectedFileHasChecksum());
    AVerifyVolume->setEnabled(volumeSelected && _m_HandledActions.count(AVerifyVolume) != 0);
}

// These members forward to the browse controller, which holds the lists, their models, the
// ordering and the selection.
void TMainForm::FillFileList(QTreeWidgetItem* node)
{
    _m_Browse->FillFileList(node);
}

void TMainForm::ShowFileListCounts(std::int64_t folders, std::int64_t files)
{
    _m_Browse->ShowFileListCounts(folders, files);
}

void TMainForm::TVCatalogsClick()
{
    _m_Browse->TVCatalogsClick();
}

bool TMainForm::FileListIsActiveControl() const
{
    return _m_Browse->FileListIsActiveControl();
}

QTreeWidgetItem* TMainForm::GetLastClickedNode() const
{
    return _m_Browse->LastClickedNode();
}

TalVolumeItemModel* TMainForm::GetFilesModel() const
{
    return _m_Browse->FilesModel();
}

TalArchivedItemModel* TMainForm::GetArchivedFilesModel() const
{
    return _m_Browse->ArchivedFilesModel();
}

const TalFileListClauses& TMainForm::GetOrderClauses() const
{
    return _m_Browse->OrderClauses();
}

const VolumeItemInfo* TMainForm::SelectedFileItem() const
{
    return _m_Browse->SelectedFileItem();
}

// Returns null when there are no forms, no wait window, or a wait window that is not a
// TalWaitIndicator.
TalWaitIndicator* TMainForm::WaitWindow() const
{
    if (_m_Forms == nullptr || _m_Forms->WaitForm == nullptr)
        return nullptr;
    return dynamic_cast<TalWaitIndicator*>(_m_Forms->WaitForm);
}

void TMainForm::AOpenFromOriginalLocationExecute()
{
    _m_Browse->OpenSelectedFromOriginalLocation();
}
