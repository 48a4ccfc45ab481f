// The folder list LVFiles: filling it for a tree node, its sorting, its
// selection (descriptions), double clicks and opening from the original
// location.
#include "app/TApplicationForms.h"
#include "app/TCatalogTreeNode.h"
#include "app/TMainForm.h"
#include "app/TalListView.h"
#include "browse/TalArchiveListing.h"
#include "browse/TalFileListModel.h"
#include "browse/TalFileListOrder.h"
#include "browse/TalFileListReader.h"
#include "browse/TalFileListTarget.h"
#include "browse/TalFileListTexts.h"
#include "browse/TalMessagePump.h"
#include "chrome/TWaitForm.h"
#include "core/TalBusyState.h"
#include "core/TalIconCache.h"
#include "core/TalInfoTips.h"
#include "platform/TalMessageSink.h"
#include "platform/TalShellOpener.h"
#include "platform/TalWaitIndicator.h"
#include "storage/TalException.h"

#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>

// The lists, the status bar and the panel of the main window as the list
// filling drives them.
class TMainFormListTarget : public TalFileListTarget
{
  public:
    // The list filler calls back into the form through this adapter. It holds a reference to the
    // form and lives only for one FillFileList call.
    explicit TMainFormListTarget(TMainForm& form) : _m_Form(form) {}

    void ClearFiles() override { _m_Form._m_FilesModel->Clear(); }
    void BeginFilesUpdate() override
    {
        // The tag is raised before the rows are replaced, so LVFilesSelectItem ignores selection
        // changes during the fill.
        _m_Form._m_FilesListTag = true;
        _m_Form._m_FilesModel->BeginUpdate();
        _m_Form._m_FilesModel->Clear();
    }
    void AddFileItem(const VolumeItemInfo& item) override
    {
        _m_Form._m_FilesModel->Add(item);
        // Events are pumped after each row, so the window keeps responding during a long fill.
        TalMessagePump::Pump();
    }
    void EndUpdate() override
    {
        _m_Form._m_FilesModel->EndUpdate();
        // Lowering the tag after EndUpdate lets the selection handler work again.
        _m_Form._m_FilesListTag = false;
    }
    void ShowArchiveListing(const TalArchiveListing& listing) override
    {
        _m_Form.ShowArchiveListing(listing);
    }
    void ShowFileListCounts(std::int64_t folders, std::int64_t files) override
    {
        _m_Form.ShowFileListCounts(folders, files);
    }
    void ShowDescriptionText(const std::string& text) override
    {
        _m_Form.ShowTextDescription(text);
    }
    void StartShowHidePanelTimer() override { _m_Form.ShowHidePanelTimer->start(); }

  private:
    TMainForm& _m_Form;
};

// Builds the icon cache, text and tip helpers once, and gives both list models the same helpers.
// It must run before any list is filled.
void TMainForm::PrepareFileLists()
{
    _m_IconCache = std::make_unique<TalIconCache>(_m_MasterDatabase.get());
    TalDisplayFormat format;
    format.DateTimeFormat = _m_DateTimeFormat;
    format.SizeFormat = _m_SizeFormat;
    // One lookup per extension and run: the options window's MIME types apply
    // at the next start anyway.
    _m_FileListTexts = std::make_unique<TalFileListTexts>(format, [this](const std::string& ext)
                                                          { return _m_IconCache->IconOf(ext); });
    _m_InfoTips = std::make_unique<TalInfoTips>(_m_DateTimeFormat, _m_ShowItemsHint);
    // The date column is 132 wide unless the date format needs more in this font.
    const QString longestDate =
        QString::fromStdString(_m_FileListTexts->DateText(36888.99998)); // 2000-12-28 23:59:59
    for (TalListView* list : {LVFiles, LVArchivedFiles})
    {
        QTreeView* view = list->GetReportView();
        // The needed width is the text width plus 16 pixels. The wider of that and the current
        // width is kept, so the column never shrinks.
        const int needed = view->fontMetrics().horizontalAdvance(longestDate) + 16;
        view->setColumnWidth(3, std::max(view->columnWidth(3), needed));
    }
    // Both models take their icons from the same image list, by index.
    const auto icons = [this](int index) { return QVariant(_m_ILFiles.Icon(index)); };
    for (TalFileListModel* model : {static_cast<TalFileListModel*>(_m_FilesModel),
                                    static_cast<TalFileListModel*>(_m_ArchivedFilesModel)})
    {
        model->SetIconProvider(icons);
        model->SetTexts(_m_FileListTexts.get(), _m_InfoTips.get());
    }
}

TalWaitIndicator* TMainForm::WaitWindow() const
{
    if (_m_Forms == nullptr || _m_Forms->WaitForm == nullptr)
        return nullptr;
    return dynamic_cast<TalWaitIndicator*>(_m_Forms->WaitForm);
}

void TMainForm::FillFileList(QTreeWidgetItem* node)
{
    // Without an open catalog nothing is filled, and the list keeps its rows.
    if (_m_Catalog == nullptr)
        return;
    const TalBusyState busy(nullptr);
    auto* treeNode = dynamic_cast<TCatalogTreeNode*>(node);
    TMainFormListTarget target(*this);
    TalFileListFiller filler(GetCatalogDatabase(), &target);
    filler.SetProgressRoutine(&TalMessagePump::Routine);
    filler.SetWaitIndicator(WaitWindow());
    // An item that is not a TCatalogTreeNode passes null info, and the null pointer also goes to
    // IsInvalidCatalog.
    filler.FillFileList(treeNode != nullptr ? &treeNode->Info() : nullptr,
                        IsInvalidCatalog(treeNode), _m_OrderClauses);
}

void TMainForm::ShowFileListCounts(std::int64_t folders, std::int64_t files)
{
    SBText->setText(QString::fromStdString(TalFileListTexts::CountsText(folders, files)));
}

const VolumeItemInfo* TMainForm::SelectedFileItem() const
{
    const QModelIndexList rows = LVFiles->GetReportView()->selectionModel()->selectedRows();
    // Only the first selected row counts. A row index at or past the model's row count gives null.
    if (rows.isEmpty() || rows.first().row() >= _m_FilesModel->rowCount())
        return nullptr;
    // The pointer points into the model, so it is valid only until the model is refilled.
    return &_m_FilesModel->Item(rows.first().row());
}

void TMainForm::LVFilesSelectItem()
{
    // Selection changes that happen during a fill are ignored.
    if (_m_FilesListTag)
        return;
    const VolumeItemInfo* item = SelectedFileItem();
    if (item == nullptr)
        return;
    // A folder row hides the panel, a volume row shows its comment, and every other kind shows its
    // file description.
    switch (item->Kind)
    {
    case VolumeItemInfo::FolderKind:
        ShowHidePanelTimer->start();
        break;
    case VolumeItemInfo::VolumeKind:
        try
        {
            const std::string comment =
                TalFileListReader(GetCatalogDatabase()).ReadVolumeComment(item->VolumeId);
            if (comment.empty())
                ShowHidePanelTimer->start();
            else
                ShowTextDescription(comment);
        }
        catch (const TalException& error)
        {
            ShowHidePanelTimer->start();
            TalMessageSink::ShowError(error.GetMessage());
        }
        break;
    default:
        ShowFileDescription(item->VolumeId, item->Id);
        break;
    }
}

void TMainForm::LVFilesColumnClick(int column)
{
    // Clicks outside the sortable columns do nothing.
    if (column < 0 || column >= TalFileListOrder::SortableColumns)
        return;
    // The clicked column gets the mark that follows its current one, and every other column loses
    // its mark.
    const int mark = TalFileListOrder::NextMark(LVFiles->GetSortMark(column));
    for (int i = 0; i < LVFiles->ColumnCount(); ++i)
        LVFiles->SetSortMark(i, i == column ? mark : TalFileListOrder::NoMark);
    const bool descending = mark == TalFileListOrder::DescendingMark;
    const std::string folders = TalFileListOrder::FoldersClause(column, descending);
    const std::string files = TalFileListOrder::FilesClause(column, descending);
    // If the clauses are unchanged, the list is not refilled.
    if (folders == _m_OrderClauses.Folders && files == _m_OrderClauses.Files)
        return;
    QTreeWidgetItem* node = TVCatalogs->currentItem();
    if (node == nullptr)
        return;
    _m_OrderClauses.Folders = folders;
    _m_OrderClauses.Files = files;
    // The current node is remembered as the last clicked one before the list is refilled in the
    // new order.
    _m_LastClickedNode = node;
    FillFileList(node);
}

void TMainForm::LVFilesDblClick()
{
    const VolumeItemInfo* selected = SelectedFileItem();
    if (selected == nullptr)
        return;
    const VolumeItemInfo item = *selected; // the list is refilled below
    // Volume and folder rows open the matching child of the current tree node. Any other row goes
    // on to the archive listing.
    if (item.Kind == VolumeItemInfo::VolumeKind || item.Kind == VolumeItemInfo::FolderKind)
    {
        QTreeWidgetItem* node = TVCatalogs->currentItem();
        if (node == nullptr)
            return;
        // Folders and archives below a folder are numbered in different
        // tables: the kind tells the folder node from an archive of equal Id.
        for (int i = 0; i < node->childCount(); ++i)
        {
            auto* child = dynamic_cast<TCatalogTreeNode*>(node->child(i));
            if (child == nullptr || child->Info().Id != item.Id || child->Info().Kind != item.Kind)
                continue;
            // The matching child is selected, left collapsed and clicked, so the list shows its
            // contents. If no child matches, nothing happens.
            TVCatalogs->setCurrentItem(child);
            child->setExpanded(false);
            TVCatalogsClick();
            return;
        }
        return;
    }
    TalArchiveListing listing;
    try
    {
        TalFileListReader reader(GetCatalogDatabase());
        // Reads the top level of the file's stored archive contents. A read error is shown and the
        // list stays as it was.
        listing = TalArchiveListing::Top(reader, item.VolumeId, item.Id, item.ParentId,
                                         _m_OrderClauses.Archive);
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
        return;
    }
    // An empty listing opens the file from its original location instead.
    if (listing.Entries.empty())
    {
        OpenFromOriginalLocation(item, "File not found!");
        return;
    }
    // The list switches to the archive listing, and the status bar shows its folder and file
    // counts.
    ShowArchiveListing(listing);
    ShowFileListCounts(listing.Folders, listing.Files);
}

void TMainForm::AOpenFromOriginalLocationExecute()
{
    if (const VolumeItemInfo* item = SelectedFileItem())
        OpenFromOriginalLocation(*item, "File/Folder not found!");
}

// Volume rows are ignored. For any other row the path is resolved from the catalog and handed to
// the shell, and only a not-found result shows the caller's text.
void TMainForm::OpenFromOriginalLocation(const VolumeItemInfo& item, const char* notFound)
{
    if (item.Kind == VolumeItemInfo::VolumeKind)
        return;
    std::string path;
    try
    {
        path = TalFileListReader(GetCatalogDatabase()).OriginalLocationOf(item);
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
