// The search window as the main window drives it: opening it on the selected
// scope, showing the last results and walking the tree down to a result.
#include "app/TApplicationForms.h"
#include "app/TCatalogTreeNode.h"
#include "app/TMainForm.h"
#include "app/TalBrowseController.h"
#include "app/TalListView.h"
#include "browse/TalFileListModel.h"
#include "core/TalIconCache.h"
#include "core/VolumeItemInfo.h"
#include "platform/TalMessageSink.h"
#include "search/TSearchForm.h"
#include "search/TalSearch.h"
#include "storage/TalException.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QTreeWidget>
#include <optional>

namespace
{
TCatalogTreeNode* SearchNodeOf(QTreeWidgetItem* item)
{
    return dynamic_cast<TCatalogTreeNode*>(item);
}

void CollapseAll(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i)
        CollapseAll(item->child(i));
    item->setExpanded(false);
}
} // namespace

void TMainForm::ConnectSearch()
{
    ConnectAction(ASearch, &TMainForm::ASearchExecute);
    connect(MMShowLastSearchResults, &QAction::triggered, this,
            &TMainForm::MMShowLastSearchResultsClick);
    MMShowLastSearchResults->setEnabled(true);
}

TSearchForm* TMainForm::SearchForm()
{
    // The program entry hands its windows over after this one is made, so the
    // window is looked up, and connected, when it is first needed.
    TSearchForm* form = _m_Windows.Get(&TApplicationForms::SearchForm);
    if (form != _m_ConnectedSearchForm)
    {
        connect(form, &TSearchForm::LocateResult, this, &TMainForm::LocateSearchResult);
        _m_ConnectedSearchForm = form;
    }
    return form;
}

void TMainForm::ASearchExecute()
{
    int scope = TalSearchCriteria::CatalogScope;
    std::int32_t scopeId = -1;
    std::int32_t scopeVolumeId = -1;
    const VolumeItemInfo* item = FileListIsActiveControl() ? SelectedFileItem() : nullptr;
    if (FileListIsActiveControl() && item == nullptr)
    {
        TalMessageSink::ShowError("Select something!");
        return;
    }
    // A file is searched for in its folder: the node the list shows.
    if (item != nullptr && item->Kind != VolumeItemInfo::FileKind)
    {
        scope = item->Kind == VolumeItemInfo::VolumeKind ? TalSearchCriteria::VolumeScope
                                                         : TalSearchCriteria::FolderScope;
        scopeId = item->Kind == VolumeItemInfo::VolumeKind ? item->VolumeId : item->Id;
        scopeVolumeId = item->VolumeId;
    }
    else
    {
        TCatalogTreeNode* node = SearchNodeOf(TVCatalogs->currentItem());
        if (node == nullptr)
        {
            TalMessageSink::ShowError("Select something!");
            return;
        }
        if (node->IsInvalidCatalog())
        {
            TalMessageSink::ShowError("Invalid catalog - search is unavailable!");
            return;
        }
        switch (node->Info().Kind)
        {
        case CatalogNodeKind::Catalog:
            break;
        case CatalogNodeKind::Volume:
            scope = TalSearchCriteria::VolumeScope;
            scopeId = scopeVolumeId = node->Info().VolumeId;
            break;
        case CatalogNodeKind::Folder:
            scope = TalSearchCriteria::FolderScope;
            scopeId = node->Info().Id;
            scopeVolumeId = node->Info().VolumeId;
            break;
        default: // archives are not searched
            return;
        }
    }

    const TSearchForm::Context context = SearchContext();
    SearchForm()->OpenSearch(context, scope, scopeId, scopeVolumeId, GetCurrentCatalogPath());
}

void TMainForm::MMShowLastSearchResultsClick()
{
    SearchForm()->ShowLastSearchResults();
}

void TMainForm::LocateSearchResult(const TalSearchResult& result, const std::string& catalogPath)
{
    // The catalog node of the search, folded up, then its volume.
    TCatalogTreeNode* catalog = nullptr;
    for (int i = 0; i < TVCatalogs->topLevelItemCount() && catalog == nullptr; ++i)
    {
        TCatalogTreeNode* node = SearchNodeOf(TVCatalogs->topLevelItem(i));
        if (node != nullptr && node->Info().Path == catalogPath)
            catalog = node;
    }
    if (catalog == nullptr)
        return;
    TVCatalogs->setCurrentItem(catalog);
    if (catalog->isExpanded())
        CollapseAll(catalog);
    TVCatalogsClick();
    QApplication::processEvents();

    TCatalogTreeNode* current = nullptr;
    catalog->setExpanded(true); // loads the volumes when they are not there yet
    for (int i = 0; i < catalog->childCount() && current == nullptr; ++i)
    {
        TCatalogTreeNode* node = SearchNodeOf(catalog->child(i));
        if (node != nullptr && node->Info().Kind == CatalogNodeKind::Volume &&
            node->Info().Id == result.volumeId)
            current = node;
    }
    if (current == nullptr)
        return;
    TVCatalogs->setCurrentItem(current);
    TVCatalogsClick();

    // The folders from the top of the volume down to the result's parent; a
    // catalog changed since the search stops quietly where a level is missing.
    std::optional<std::vector<std::int32_t>> chain;
    try
    {
        chain = TalSearch::FolderChain(GetCatalogDatabase(), result.volumeId, result.parentId);
    }
    catch (const TalException&)
    {
        return; // the volume's tables are gone: nothing to locate, as for a missing level
    }
    if (!chain)
        return;
    for (std::int32_t folderId : *chain)
    {
        current->setExpanded(true); // lazy loading reads the next level
        TCatalogTreeNode* next = nullptr;
        for (int i = 0; i < current->childCount() && next == nullptr; ++i)
        {
            TCatalogTreeNode* node = SearchNodeOf(current->child(i));
            if (node != nullptr && node->Info().Kind == CatalogNodeKind::Folder &&
                node->Info().Id == folderId)
                next = node;
        }
        if (next == nullptr)
            return;
        current = next;
        TVCatalogs->setCurrentItem(current);
        TVCatalogsClick();
    }

    // The result itself in the folder list.
    TalVolumeItemModel* model = GetFilesModel();
    for (int row = 0; row < model->rowCount(); ++row)
    {
        const VolumeItemInfo& item = model->Item(row);
        if (item.Id == result.id && item.Kind == result.kind)
        {
            const QModelIndex index = model->index(row, 0);
            QAbstractItemView* view = LVFiles->GetCurrentView();
            view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
            view->scrollTo(index);
            LVFiles->setFocus();
            return;
        }
    }
}

TSearchForm::Context TMainForm::SearchContext()
{
    TSearchForm::Context context;
    context.masterDatabase = _m_MasterDatabase.get();
    context.icon = [this](int index) { return _m_ILFiles.Icon(index); };
    context.iconCache = _m_Browse->IconCache();
    context.wait = WaitWindow();
    context.dateTimeFormat = _m_DateTimeFormat;
    context.sizeFormat = _m_SizeFormat;
    context.showItemsHint = _m_ShowItemsHint;
    return context;
}
