// The archive list LVArchivedFiles: one folder of a catalogued archive at a
// time, headed by "..", with its own sorting and navigation.
#include "app/TCatalogTreeNode.h"
#include "app/TMainForm.h"
#include "app/TalListView.h"
#include "browse/TalArchiveListing.h"
#include "browse/TalFileListModel.h"
#include "browse/TalFileListOrder.h"
#include "browse/TalFileListReader.h"
#include "core/TalBusyState.h"
#include "platform/TalMessageSink.h"
#include "platform/TalWaitIndicator.h"
#include "storage/TalException.h"

#include <QItemSelectionModel>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>

namespace
{
// Runs a navigation step with the wait window up; a failure leaves the list
// as it was and shows the message.
bool Navigate(TalWaitIndicator* wait, const std::function<void()>& step)
{
    // Runs the step; the wait window goes up before it and comes down again whether it succeeds or
    // throws.
    const TalBusyState busy(nullptr);
    if (wait != nullptr)
        wait->ShowWaitWindow();
    try
    {
        step();
    }
    catch (const TalException& error)
    {
        // The wait window comes down before the message box. On false the caller returns at once,
        // and because the step only assigns to the caller's local listing, the list on screen
        // stays as it was.
        if (wait != nullptr)
            wait->HideWaitWindow();
        TalMessageSink::ShowError(error.GetMessage());
        return false;
    }
    if (wait != nullptr)
        wait->HideWaitWindow();
    return true;
}
} // namespace

void TMainForm::ShowArchiveListing(const TalArchiveListing& listing)
{
    LVFiles->hide();
    LVArchivedFiles->show();
    // Row 0 is always the listing's ".." entry. LVArchivedFilesColumnClick relies on this: it
    // lists that row's folder again when the sort order changes.
    _m_ArchivedFilesModel->BeginUpdate();
    _m_ArchivedFilesModel->Clear();
    _m_ArchivedFilesModel->Add(listing.Parent);
    for (const ArchivedItemInfo& entry : listing.Entries)
        _m_ArchivedFilesModel->Add(entry);
    _m_ArchivedFilesModel->EndUpdate();
}

const ArchivedItemInfo* TMainForm::SelectedArchivedItem() const
{
    const QModelIndexList rows = LVArchivedFiles->GetReportView()->selectionModel()->selectedRows();
    // Only the first selected row counts. It is checked against the model's row count, so a
    // selection left over from a longer listing gives null instead of an index past the end.
    if (rows.isEmpty() || rows.first().row() >= _m_ArchivedFilesModel->rowCount())
        return nullptr;
    return &_m_ArchivedFilesModel->Item(rows.first().row());
}

void TMainForm::LVArchivedFilesDblClick()
{
    const ArchivedItemInfo* selected = SelectedArchivedItem();
    // Only folder entries lead anywhere; a file, or no selection at all, is ignored.
    if (selected == nullptr || selected->Kind != ArchivedItemInfo::FolderKind)
        return;
    // Copied because the pointer refers into the model, which ShowArchiveListing clears before
    // refilling.
    const ArchivedItemInfo item = *selected;
    // A ".." entry whose Id is 0 stands at the archive's top level, so going up from it leaves the
    // archive.
    if (item.IsParentEntry && item.Id == 0)
    {
        // Out of the archive, back to the tree and the folder list.
        QTreeWidgetItem* node = TVCatalogs->currentItem();
        // When the current tree node is the archive or disc image itself, its parent is selected.
        // The folder that holds the archive is then collapsed and refilled through
        // TVCatalogsClick, which also shows LVFiles again and hides this list.
        auto* treeNode = dynamic_cast<TCatalogTreeNode*>(node);
        if (treeNode != nullptr && treeNode->parent() != nullptr &&
            (treeNode->Info().Kind == CatalogItemInfo::ArchiveKind ||
             treeNode->Info().Kind == CatalogItemInfo::DiscImageKind))
            TVCatalogs->setCurrentItem(treeNode->parent());
        if (QTreeWidgetItem* current = TVCatalogs->currentItem())
            current->setExpanded(false);
        TVCatalogsClick();
        TVCatalogs->setFocus();
        return;
    }
    TalArchiveListing listing;
    TalFileListReader reader(GetCatalogDatabase());
    const bool done =
        Navigate(WaitWindow(),
                 [&]
                 {
                     // Up for the ".." entry and Into for a folder, both sorted by the archive
                     // clause currently stored.
                     listing = item.IsParentEntry
                                   ? TalArchiveListing::Up(reader, item, _m_OrderClauses.Archive)
                                   : TalArchiveListing::Into(reader, item, _m_OrderClauses.Archive);
                 });
    if (!done)
        return;
    ShowArchiveListing(listing);
    ShowFileListCounts(listing.Folders, listing.Files);
}

void TMainForm::LVArchivedFilesColumnClick(int column)
{
    // Columns past the sortable ones, such as the description column, do nothing.
    if (column < 0 || column >= TalFileListOrder::SortableColumns)
        return;
    // The clicked column moves on to its next mark and every other column loses its mark, so at
    // most one column shows a sort direction.
    const int mark = TalFileListOrder::NextMark(LVArchivedFiles->GetSortMark(column));
    for (int i = 0; i < LVArchivedFiles->ColumnCount(); ++i)
        LVArchivedFiles->SetSortMark(i, i == column ? mark : TalFileListOrder::NoMark);
    const std::string clause =
        TalFileListOrder::ArchiveClause(column, mark == TalFileListOrder::DescendingMark);
    // A click that yields the clause already in use causes no reload.
    if (clause == _m_OrderClauses.Archive)
        return;
    _m_OrderClauses.Archive = clause;
    // The new clause is kept even when nothing is listed, so the next listing uses it. Without a
    // ".." entry in row 0 there is no folder to list again.
    if (_m_ArchivedFilesModel->rowCount() == 0 || !_m_ArchivedFilesModel->Item(0).IsParentEntry)
        return;
    // Copied before the list is refilled, because ShowArchiveListing clears the model this row
    // lives in.
    const ArchivedItemInfo parent = _m_ArchivedFilesModel->Item(0);
    TalArchiveListing listing;
    TalFileListReader reader(GetCatalogDatabase());
    if (!Navigate(WaitWindow(),
                  [&] { listing = TalArchiveListing::Again(reader, parent, clause); }))
        return;
    ShowArchiveListing(listing);
    ShowFileListCounts(listing.Folders, listing.Files);
}
