/*
 * Browses inside a catalogued archive, one folder at a time, in the archive list that takes the
 * folder list's place. Double click or Enter on a folder, and Backspace or "..", all go through
 * Open. Open has TalArchiveListing read the next level with a TalFileListReader on the
 * controller's catalog database, under the wait window, then refills the model and the status
 * counts. Row 0, when its IsParentEntry is set, is the ".." entry that stands for the current
 * position; GoUp and the sort refresh both read it. The sort clause is kept in the controller's
 * shared OrderClauses.
 */
#include "app/TalArchiveListBrowser.h"

#include "app/TalBrowseController.h"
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
#include <functional>

namespace
{
// Runs a navigation step with the wait window up; a failure leaves the list
// as it was and shows the message.
bool Navigate(TalWaitIndicator* wait, const std::function<void()>& step)
{
    // Its lifetime covers the step and the wait window, including the early return on failure.
    const TalBusyState busy(nullptr);
    if (wait != nullptr)
        wait->ShowWaitWindow();
    try
    {
        step();
    }
    catch (const TalException& error)
    {
        // Hidden before the message on the failure path, as on the success path below.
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

TalArchiveListBrowser::TalArchiveListBrowser(TalBrowseController& browser,
                                             TalArchivedItemModel* model)
    : _m_Browser(browser), _m_Model(model)
{
}

void TalArchiveListBrowser::Show(const TalArchiveListing& listing)
{
    _m_Browser.GetControls().files->hide();
    _m_Browser.GetControls().archivedFiles->show();
    // The parent entry is added first so it is row 0, which GoUp and the sort refresh depend on.
    _m_Model->BeginUpdate();
    _m_Model->Clear();
    _m_Model->Add(listing.Parent);
    for (const ArchivedItemInfo& entry : listing.Entries)
        _m_Model->Add(entry);
    _m_Model->EndUpdate();
}

const ArchivedItemInfo* TalArchiveListBrowser::SelectedItem() const
{
    // Only the first selected row counts.
    const QModelIndexList rows =
        _m_Browser.GetControls().archivedFiles->GetReportView()->selectionModel()->selectedRows();
    // A selection past the model's rows, or none at all, yields null.
    if (rows.isEmpty() || rows.first().row() >= _m_Model->rowCount())
        return nullptr;
    // Points into the model; the next Show invalidates it.
    return &_m_Model->Item(rows.first().row());
}

void TalArchiveListBrowser::LVArchivedFilesDblClick()
{
    const ArchivedItemInfo* selected = SelectedItem();
    // Only entries of FolderKind open; any other entry is ignored here.
    if (selected == nullptr || selected->Kind != ArchivedItemInfo::FolderKind)
        return;
    Open(*selected);
}

void TalArchiveListBrowser::GoUp()
{
    if (_m_Model->rowCount() > 0 && _m_Model->Item(0).IsParentEntry)
        Open(_m_Model->Item(0));
}

void TalArchiveListBrowser::Open(const ArchivedItemInfo& entry)
{
    const ArchivedItemInfo item = entry; // the list is refilled below
    // A parent entry with Id 0 marks the archive's top level, so going up leaves the archive.
    if (item.IsParentEntry && item.Id == 0)
    {
        // Out of the archive, back to the tree and the folder list.
        _m_Browser.LeaveArchive();
        return;
    }
    TalArchiveListing listing;
    TalFileListReader reader(_m_Browser.CatalogDatabase());
    // A reference into the controller's clauses, read inside the step.
    const std::string& clause = _m_Browser.OrderClauses().Archive;
    const bool done = Navigate(_m_Browser.WaitWindow(),
                               [&]
                               {
                                   // The parent entry goes up a level; any other entry goes into
                                   // it. Both are ordered by the current clause.
                                   listing = item.IsParentEntry
                                                 ? TalArchiveListing::Up(reader, item, clause)
                                                 : TalArchiveListing::Into(reader, item, clause);
                               });
    // On failure the list and counts keep showing the previous level.
    if (!done)
        return;
    Show(listing);
    _m_Browser.ShowFileListCounts(listing.Folders, listing.Files);
}

void TalArchiveListBrowser::LVArchivedFilesColumnClick(int column)
{
    // Clicks outside the sortable columns change nothing.
    if (column < 0 || column >= TalFileListOrder::SortableColumns)
        return;
    TalListView* list = _m_Browser.GetControls().archivedFiles;
    // The clicked column gets its next mark and every other column is cleared, so at most one
    // column shows a mark.
    const int mark = TalFileListOrder::NextMark(list->GetSortMark(column));
    for (int i = 0; i < list->ColumnCount(); ++i)
        list->SetSortMark(i, i == column ? mark : TalFileListOrder::NoMark);
    const std::string clause =
        TalFileListOrder::ArchiveClause(column, mark == TalFileListOrder::DescendingMark);
    // An unchanged order needs no reread.
    if (clause == _m_Browser.OrderClauses().Archive)
        return;
    // Stored before the reread, so later navigation uses the new order even when nothing is listed
    // or the reread fails.
    _m_Browser.OrderClauses().Archive = clause;
    // Without a ".." row nothing is listed, so there is nothing to reorder.
    if (_m_Model->rowCount() == 0 || !_m_Model->Item(0).IsParentEntry)
        return;
    // Copied because Show clears the model the entry lives in.
    const ArchivedItemInfo parent = _m_Model->Item(0);
    TalArchiveListing listing;
    TalFileListReader reader(_m_Browser.CatalogDatabase());
    if (!Navigate(_m_Browser.WaitWindow(),
                  [&] { listing = TalArchiveListing::Again(reader, parent, clause); }))
        return;
    Show(listing);
    _m_Browser.ShowFileListCounts(listing.Folders, listing.Files);
}
