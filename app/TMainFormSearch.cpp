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
#include <QScopedValueRollback>
#include <QTreeView>
#include <QTreeWidget>
#include <optional>

namespace
{
TCatalogTreeNode* SearchNodeOf(QTreeWidgetItem* item)
{
    return dynamic_cast<TCatalogTreeNode*>(item);
}

// Sets the scope's kind and ids from a catalog, volume or folder node; false
// for the nodes that are not searched (archives).
bool SearchScopeOf(const TCatalogTreeNode& node, TSearchForm::Scope& scope)
{
    switch (node.Info().Kind)
    {
    case CatalogNodeKind::Catalog:
        scope.scope = TalSearchCriteria::CatalogScope;
        return true;
    case CatalogNodeKind::Volume:
        scope.scope = TalSearchCriteria::VolumeScope;
        scope.id = scope.volumeId = node.Info().VolumeId;
        return true;
    case CatalogNodeKind::Folder:
        scope.scope = TalSearchCriteria::FolderScope;
        scope.id = node.Info().Id;
        scope.volumeId = node.Info().VolumeId;
        return true;
    default:
        return false;
    }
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
    connect(TVCatalogs, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { SearchFollowsTree(current); });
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

TSearchForm::Scope TMainForm::CatalogScopeOf(QTreeWidgetItem* node) const
{
    while (node != nullptr && node->parent() != nullptr)
        node = node->parent();
    TSearchForm::Scope scope;
    if (TCatalogTreeNode* catalog = SearchNodeOf(node))
    {
        scope.catalogPath = catalog->Info().Path;
        scope.catalogName = catalog->text(0).toStdString();
    }
    return scope;
}

void TMainForm::ASearchExecute()
{
    TSearchForm::Scope scope = CatalogScopeOf(TVCatalogs->currentItem());
    scope.catalogPath = GetCurrentCatalogPath();
    const VolumeItemInfo* item = FileListIsActiveControl() ? SelectedFileItem() : nullptr;
    if (FileListIsActiveControl() && item == nullptr)
    {
        TalMessageSink::ShowError("Select something!");
        return;
    }
    // A file is searched for in its folder: the node the list shows.
    if (item != nullptr && item->Kind != VolumeItemInfo::FileKind)
    {
        scope.scope = item->Kind == VolumeItemInfo::VolumeKind ? TalSearchCriteria::VolumeScope
                                                               : TalSearchCriteria::FolderScope;
        scope.id = item->Kind == VolumeItemInfo::VolumeKind ? item->VolumeId : item->Id;
        scope.volumeId = item->VolumeId;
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
        if (!SearchScopeOf(*node, scope))
            return; // archives are not searched
    }
    SearchForm()->OpenSearch(SearchContext(), scope);
}

void TMainForm::SearchFollowsTree(QTreeWidgetItem* current)
{
    TSearchForm* form = _m_ConnectedSearchForm;
    TCatalogTreeNode* node = SearchNodeOf(current);
    if (form == nullptr || !form->isVisible() || _m_LocatingSearchResult || node == nullptr ||
        node->IsInvalidCatalog())
        return;
    TSearchForm::Scope scope = CatalogScopeOf(node);
    if (SearchScopeOf(*node, scope))
        form->FollowScope(scope);
}

void TMainForm::MMShowLastSearchResultsClick()
{
    SearchForm()->ShowLastSearchResults();
}

void TMainForm::LocateSearchResult(const TalSearchResult& result, const std::string& catalogPath)
{
    // The tree walks to the result: the search keeps the scope it had.
    const QScopedValueRollback locating(_m_LocatingSearchResult, true);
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
