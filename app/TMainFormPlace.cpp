// Where the user left the main window: kept across a refresh of the tree and,
// in settings of our own, across runs.
#include "app/TApplicationForms.h"
#include "app/TMainForm.h"
#include "app/TalBrowseController.h"
#include "app/TalListView.h"
#include "app/TalTreePlace.h"
#include "browse/TalFileListOrder.h"
#include "import/TAddVolumeForm.h"
#include "platform/TalMessageSink.h"
#include "storage/TalException.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSplitter>
#include <QTreeView>
#include <QTreeWidget>

namespace
{
// Reads the current size of every header section in column order, so the vector's length equals
// the column count that SetColumnWidths checks before it restores anything.
std::vector<int> ColumnWidths(const TalListView* list)
{
    std::vector<int> widths;
    const QHeaderView* header = list->GetReportView()->header();
    for (int i = 0; i < header->count(); ++i)
        widths.push_back(header->sectionSize(i));
    return widths;
}

void SetColumnWidths(TalListView* list, const std::vector<int>& widths)
{
    QHeaderView* header = list->GetReportView()->header();
    // Stored widths are applied all or nothing: for example, five stored widths against six
    // columns leave every column at its present width.
    if (widths.size() != static_cast<std::size_t>(header->count()))
        return; // another build's columns
    for (int i = 0; i < header->count(); ++i)
        header->resizeSection(i, widths[i]);
}

// Only the first SortableColumns columns are scanned, and never past ColumnCount. The first marked
// column wins, and its mark decides the direction. With no mark, nullopt is returned and no order
// is kept.
std::optional<TalSavedPlace::Order> SortOrder(const TalListView* list)
{
    for (int i = 0; i < TalFileListOrder::SortableColumns && i < list->ColumnCount(); ++i)
        if (list->GetSortMark(i) != TalFileListOrder::NoMark)
            return TalSavedPlace::Order{i,
                                        list->GetSortMark(i) == TalFileListOrder::DescendingMark};
    return std::nullopt;
}

void SetSortMarks(TalListView* list, const TalSavedPlace::Order& order)
{
    // Every column except order.column loses its mark, so at most one column shows a mark
    // afterwards.
    for (int i = 0; i < list->ColumnCount(); ++i)
        list->SetSortMark(i, i != order.column  ? TalFileListOrder::NoMark
                             : order.descending ? TalFileListOrder::DescendingMark
                                                : TalFileListOrder::AscendingMark);
}

void SetSizes(QSplitter* splitter, const std::vector<int>& sizes)
{
    // Sizes are applied only when their count matches the splitter's panes; otherwise the splitter
    // keeps its layout.
    if (sizes.size() == static_cast<std::size_t>(splitter->count()))
        splitter->setSizes(QList<int>(sizes.begin(), sizes.end()));
}
} // namespace

void TMainForm::RestorePlace()
{
    try
    {
        // A failed load skips the whole restore, the tree place included. FormCreate then falls
        // back to selecting the first catalog.
        _m_SavedPlace.Load(_m_MasterDatabase.get());
    }
    catch (const TalException& error)
    {
        // The window still serves where it opens by default: say why and go on.
        TalMessageSink::ShowError(error.GetMessage());
        return;
    }
    if (const std::optional<TalSavedPlace::Frame> frame = _m_SavedPlace.Window)
    {
        // StorePlace saves the normal geometry even for a maximized window, so this rectangle is
        // the unmaximized size.
        const QRect rectangle(frame->left, frame->top, frame->width, frame->height);
        // A screen unplugged since: the size serves, the place is the system's choice.
        if (QGuiApplication::screenAt(rectangle.center()) != nullptr)
            setGeometry(rectangle);
        else
            resize(rectangle.size());
        // The maximized state is added on top of the geometry set above, leaving that rectangle as
        // the window's normal size.
        if (frame->maximized)
            setWindowState(windowState() | Qt::WindowMaximized);
    }
    SetSizes(SplitterCatalogs, _m_SavedPlace.CatalogsSplitter);
    SetSizes(SplitterProperties, _m_SavedPlace.PropertiesSplitter);
    SetColumnWidths(LVFiles, _m_SavedPlace.FilesColumns);
    SetColumnWidths(LVArchivedFiles, _m_SavedPlace.ArchiveColumns);
    // A stored column outside the sortable range, for example one equal to SortableColumns, is
    // ignored. The list then keeps the default marks and order clauses. The folders and the files
    // of the list both take the same column and direction.
    if (const auto order = _m_SavedPlace.FilesOrder;
        order && order->column < TalFileListOrder::SortableColumns)
    {
        SetSortMarks(LVFiles, *order);
        _m_Browse->OrderClauses().Folders =
            TalFileListOrder::FoldersClause(order->column, order->descending);
        _m_Browse->OrderClauses().Files =
            TalFileListOrder::FilesClause(order->column, order->descending);
    }
    if (const auto order = _m_SavedPlace.ArchiveOrder;
        order && order->column < TalFileListOrder::SortableColumns)
    {
        SetSortMarks(LVArchivedFiles, *order);
        _m_Browse->OrderClauses().Archive =
            TalFileListOrder::ArchiveClause(order->column, order->descending);
    }
    // ShowTreePlace changes nothing when the stored catalog or captions no longer match a node.
    TalTreePlace place;
    place.Catalog = _m_SavedPlace.Catalog;
    place.Captions = _m_SavedPlace.Captions;
    ShowTreePlace(place);
}

void TMainForm::StorePlace()
{
    if (_m_MasterDatabase == nullptr)
        return; // the start-up failed: nothing was restored, nothing to keep
    // When the window is maximized, its normal geometry is kept instead, so the next run sizes the
    // window from that and then maximizes it.
    const QRect frame = isMaximized() ? normalGeometry() : geometry();
    _m_SavedPlace.Window =
        TalSavedPlace::Frame{frame.x(), frame.y(), frame.width(), frame.height(), isMaximized()};
    const QList<int> catalogs = SplitterCatalogs->sizes();
    const QList<int> properties = SplitterProperties->sizes();
    _m_SavedPlace.CatalogsSplitter.assign(catalogs.begin(), catalogs.end());
    _m_SavedPlace.PropertiesSplitter.assign(properties.begin(), properties.end());
    _m_SavedPlace.FilesColumns = ColumnWidths(LVFiles);
    _m_SavedPlace.ArchiveColumns = ColumnWidths(LVArchivedFiles);
    // This is nullopt when no sortable column carries a mark, which RestorePlace then skips.
    _m_SavedPlace.FilesOrder = SortOrder(LVFiles);
    _m_SavedPlace.ArchiveOrder = SortOrder(LVArchivedFiles);
    const TalTreePlace place = TalTreePlace::Of(TVCatalogs->currentItem());
    _m_SavedPlace.Catalog = place.Catalog;
    _m_SavedPlace.Captions = place.Captions;
    // The folder is taken only when the add-volume window exists this run; otherwise the value
    // loaded at start is stored back unchanged.
    if (const TAddVolumeForm* form = _m_Windows.Existing(&TApplicationForms::AddVolumeForm))
        _m_SavedPlace.AddVolumeFolder = form->GetFolder();
    // A failure was shown; the window closes all the same.
    _m_SavedPlace.Store(_m_MasterDatabase.get());
}

void TMainForm::ShowTreePlace(const TalTreePlace& place)
{
    // A null result means no node matches the place, and the current selection stays.
    QTreeWidgetItem* node = place.Find(TVCatalogs);
    if (node == nullptr)
        return;
    // The node is made current before TVCatalogsClick runs, the same order FormCreate uses for its
    // first catalog.
    TVCatalogs->setCurrentItem(node);
    TVCatalogsClick();
}

void TMainForm::ShowAddVolumeFolder(TAddVolumeForm* form)
{
    // Once a run: afterwards the window keeps its own folder.
    if (_m_AddVolumeFolderShown)
        return;
    // The flag is set before the emptiness check, so an empty stored folder also uses up the one
    // showing.
    _m_AddVolumeFolderShown = true;
    if (!_m_SavedPlace.AddVolumeFolder.empty())
        form->ShowFolder(_m_SavedPlace.AddVolumeFolder); // gone since: the window's own start
}
