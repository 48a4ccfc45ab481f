// The catalog tree of the main window and the action states it decides.
#include "actions/TalActionStates.h"
#include "actions/TalCatalogTreeReader.h"
#include "app/TCatalogTreeNode.h"
#include "app/TMainForm.h"
#include "app/TalListView.h"
#include "core/TalDisplayText.h"
#include "core/VolumeItemInfo.h"
#include "platform/TalMessageSink.h"

#include <QAction>
#include <QTreeWidget>
#include <array>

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

    _m_TreeRebuilding = true;
    TVCatalogs->setUpdatesEnabled(false);
    _m_LastClickedNode = nullptr;
    TVCatalogs->clear();
    for (const TalCatalogTreeReader::Catalog& catalog : content.catalogs)
    {
        CatalogItemInfo info;
        info.Path = catalog.path;
        QString caption = DisplayText(catalog.name);
        if (!catalog.valid)
            caption += TalCatalogTreeReader::InvalidMarker;
        auto* node = new TCatalogTreeNode(caption, info);
        node->SetImageIndex(0, _m_ILCatalogs);
        TVCatalogs->addTopLevelItem(node);
        for (const TalCatalogTreeReader::Volume& volume : catalog.volumes)
        {
            CatalogItemInfo volumeInfo;
            volumeInfo.Id = volume.id;
            volumeInfo.VolumeId = volume.id;
            volumeInfo.Kind = CatalogItemInfo::VolumeKind;
            auto* child = new TCatalogTreeNode(DisplayText(volume.name), volumeInfo);
            child->SetImageIndex(volume.type * 2 + 2, _m_ILCatalogs);
            node->addChild(child);
        }
        // A catalog whose file could not be opened has nothing to load later either.
        node->Info().Loaded = true;
    }
    TVCatalogs->setUpdatesEnabled(true);
    _m_TreeRebuilding = false;
    if (!content.complete)
    {
        TalMessageSink::ShowError(content.error);
        return false;
    }
    return true;
}

TCatalogTreeNode* TMainForm::SelectedNode() const
{
    return dynamic_cast<TCatalogTreeNode*>(TVCatalogs->currentItem());
}

void TMainForm::UpdateActionStates(QObject* sender)
{
    TalActionStates::States states{};
    if (sender == LVFiles || sender == LVArchivedFiles)
    {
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
            states = TalActionStates::ForTree(
                node->Info().Kind, node->text(0).contains(QStringLiteral("[INVALID CATALOG]")));
    }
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
    for (std::size_t i = 0; i < actions.size(); ++i)
        actions[i]->setEnabled(states[i] && _m_HandledActions.count(actions[i]) != 0);
    // Whatever a volume can be deleted from, it can be updated from.
    AUpdateVolume->setEnabled(ADeleteVolume->isEnabled() &&
                              _m_HandledActions.count(AUpdateVolume) != 0);
    if (AFindSameContent != nullptr)
        AFindSameContent->setEnabled(sender == LVFiles && SelectedFileHasChecksum());
    AVerifyVolume->setEnabled(ADeleteVolume->isEnabled() &&
                              _m_HandledActions.count(AVerifyVolume) != 0);
}
