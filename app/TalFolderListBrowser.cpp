/*
 * Drives the main window's folder list: filling it from the open catalog, and reacting to
 * selection, sorting, double clicks and requests to open an item from its original location. Fill
 * hands a Target to TalFileListFiller, which calls back into the model, the archive list, the
 * status counts and the description panel. Between BeginFilesUpdate and EndUpdate _m_Filling is
 * true, so LVFilesSelectItem ignores selections made while rows arrive. Sorting rewrites the
 * controller's shared order clauses and refills; a double click on a volume or folder moves the
 * tree through OpenChildNode, while any other item tries an archive listing first.
 */
#include "app/TalFolderListBrowser.h"

#include "app/TalArchiveListBrowser.h"
#include "app/TalBrowseController.h"
#include "app/TalDescriptionPanel.h"
#include "app/TalListView.h"
#include "browse/TalArchiveListing.h"
#include "browse/TalFileListFiller.h"
#include "browse/TalFileListModel.h"
#include "browse/TalFileListOrder.h"
#include "browse/TalFileListReader.h"
#include "browse/TalFileListTarget.h"
#include "browse/TalMessagePump.h"
#include "core/VolumeItemInfo.h"
#include "platform/TalMessageSink.h"
#include "platform/TalShellOpener.h"
#include "storage/TalException.h"

#include <QItemSelectionModel>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

// The lists, the status bar and the panel of the main window as the list
// filling drives them.
class TalFolderListBrowser::Target : public TalFileListTarget
{
  public:
    explicit Target(TalFolderListBrowser& list) : _m_List(list) {}

    void ClearFiles() override { _m_List._m_Model->Clear(); }
    void BeginFilesUpdate() override
    {
        // Set before the model is cleared so that LVFilesSelectItem returns early until EndUpdate.
        _m_List._m_Filling = true;
        _m_List._m_Model->BeginUpdate();
        _m_List._m_Model->Clear();
    }
    void AddFileItem(const VolumeItemInfo& item) override
    {
        _m_List._m_Model->Add(item);
        // Events are processed after each row, so the window keeps responding during a long fill;
        // selection changes can arrive mid-fill, which _m_Filling guards.
        TalMessagePump::Pump();
    }
    void EndUpdate() override
    {
        _m_List._m_Model->EndUpdate();
        _m_List._m_Filling = false;
    }
    void ShowArchiveListing(const TalArchiveListing& listing) override
    {
        _m_List._m_Browser.ArchiveList().Show(listing);
    }
    void ShowFileListCounts(std::int64_t folders, std::int64_t files) override
    {
        _m_List._m_Browser.ShowFileListCounts(folders, files);
    }
    void ShowDescriptionText(const std::string& text) override
    {
        _m_List._m_Browser.GetControls().panel->ShowText(text);
    }
    void StartShowHidePanelTimer() override
    {
        _m_List._m_Browser.GetControls().panel->ShowHidePanelTimer->start();
    }

  private:
    TalFolderListBrowser& _m_List;
};

TalFolderListBrowser::TalFolderListBrowser(TalBrowseController& browser, TalVolumeItemModel* model)
    : _m_Browser(browser), _m_Model(model)
{
}

void TalFolderListBrowser::Fill(const CatalogItemInfo* node, bool invalidCatalog)
{
    Target target(*this);
    TalFileListFiller filler(_m_Browser.CatalogDatabase(), &target);
    filler.SetProgressRoutine(&TalMessagePump::Routine);
    filler.SetWaitIndicator(_m_Browser.WaitWindow());
    // The controller's current order clauses decide the row order.
    filler.FillFileList(node, invalidCatalog, _m_Browser.OrderClauses());
}

const VolumeItemInfo* TalFolderListBrowser::SelectedItem() const
{
    const QModelIndexList rows =
        _m_Browser.GetControls().files->GetReportView()->selectionModel()->selectedRows();
    // The row is checked against the model, since the view's selection may name a row the model no
    // longer has.
    if (rows.isEmpty() || rows.first().row() >= _m_Model->rowCount())
        return nullptr;
    return &_m_Model->Item(rows.first().row());
}

void TalFolderListBrowser::LVFilesSelectItem()
{
    if (_m_Filling)
        return;
    const VolumeItemInfo* item = SelectedItem();
    if (item == nullptr)
        return;
    TalDescriptionPanel* panel = _m_Browser.GetControls().panel;
    // Folders show nothing, volumes their comment, and every other kind its stored file
    // description.
    switch (item->Kind)
    {
    case VolumeItemInfo::FolderKind:
        panel->ShowHidePanelTimer->start();
        break;
    case VolumeItemInfo::VolumeKind:
        try
        {
            const std::string comment =
                TalFileListReader(_m_Browser.CatalogDatabase()).ReadVolumeComment(item->VolumeId);
            if (comment.empty())
                panel->ShowHidePanelTimer->start();
            else
                panel->ShowText(comment);
        }
        catch (const TalException& error)
        {
            panel->ShowHidePanelTimer->start();
            TalMessageSink::ShowError(error.GetMessage());
        }
        break;
    default:
        panel->ShowFile(_m_Browser.CatalogDatabase(), item->VolumeId, item->Id);
        break;
    }
}

void TalFolderListBrowser::LVFilesColumnClick(int column)
{
    // Only the first SortableColumns columns sort; clicks on other columns are ignored.
    if (column < 0 || column >= TalFileListOrder::SortableColumns)
        return;
    TalListView* list = _m_Browser.GetControls().files;
    // The clicked column moves on to its next mark from TalFileListOrder, and every other column's
    // mark is cleared.
    const int mark = TalFileListOrder::NextMark(list->GetSortMark(column));
    for (int i = 0; i < list->ColumnCount(); ++i)
        list->SetSortMark(i, i == column ? mark : TalFileListOrder::NoMark);
    const bool descending = mark == TalFileListOrder::DescendingMark;
    const std::string folders = TalFileListOrder::FoldersClause(column, descending);
    const std::string files = TalFileListOrder::FilesClause(column, descending);
    const std::string volumes = TalFileListOrder::VolumesClause(column, descending);
    TalFileListClauses& clauses = _m_Browser.OrderClauses();
    // When all three clauses are unchanged nothing is refilled; with no tree node selected the
    // marks change but the clauses are kept.
    if (folders == clauses.Folders && files == clauses.Files && volumes == clauses.Volumes)
        return;
    if (_m_Browser.GetControls().tree->currentItem() == nullptr)
        return;
    clauses.Folders = folders;
    clauses.Files = files;
    clauses.Volumes = volumes;
    _m_Browser.RefillFileList();
}

void TalFolderListBrowser::LVFilesDblClick()
{
    const VolumeItemInfo* selected = SelectedItem();
    if (selected == nullptr)
        return;
    const VolumeItemInfo item = *selected; // the list is refilled below
    // Volumes and folders open as tree nodes rather than as listings.
    if (item.Kind == VolumeItemInfo::VolumeKind || item.Kind == VolumeItemInfo::FolderKind)
    {
        _m_Browser.OpenChildNode(item.Id, item.Kind);
        return;
    }
    TalArchiveListing listing;
    try
    {
        TalFileListReader reader(_m_Browser.CatalogDatabase());
        listing = TalArchiveListing::Top(reader, item.VolumeId, item.Id, item.ParentId,
                                         _m_Browser.OrderClauses().Archive);
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
        return;
    }
    // With no stored entries the item is opened from its original location instead.
    if (listing.Entries.empty())
    {
        OpenFromOriginalLocation(item, "File not found!");
        return;
    }
    _m_Browser.ArchiveList().Show(listing);
    _m_Browser.ShowFileListCounts(listing.Folders, listing.Files);
}

void TalFolderListBrowser::OpenSelectedFromOriginalLocation()
{
    if (const VolumeItemInfo* item = SelectedItem())
        OpenFromOriginalLocation(*item, "File/Folder not found!");
}

void TalFolderListBrowser::OpenFromOriginalLocation(const VolumeItemInfo& item,
                                                    const char* notFound)
{
    // A volume has no original location, so it is ignored.
    if (item.Kind == VolumeItemInfo::VolumeKind)
        return;
    std::string path;
    try
    {
        path = TalFileListReader(_m_Browser.CatalogDatabase()).OriginalLocationOf(item);
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
        return;
    }
    // Other failures of the desktop are not reported, as the shell's were not.
    if (TalShellOpener::Open(path) == TalShellOpener::Result::NotFound)
        TalMessageSink::ShowError(notFound);
}
