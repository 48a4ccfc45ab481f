/*
 * Builds the list from a QTreeView for report style and a QListView for the other styles, stacked
 * so that only one shows at a time. Both views show the same model, and after SetModel they share
 * the report view's selection model, so a row picked in one style stays picked in the other.
 * Captions and sort marks are forwarded to the TalFileListModel, and column widths go to the
 * report view. Before a model is set, calls change only the widths and return empty values or -1.
 */
#include "app/TalListView.h"

#include "browse/TalFileListModel.h"

#include <QHeaderView>
#include <QListView>
#include <QStackedLayout>
#include <QTreeView>

TalListView::TalListView(QWidget* parent)
    : QWidget(parent), _m_ReportView(new QTreeView(this)), _m_ListView(new QListView(this)),
      _m_Layout(new QStackedLayout(this))
{
    // No tree decorations or expanding, so every row is a flat entry.
    _m_ReportView->setRootIsDecorated(false);
    _m_ReportView->setItemsExpandable(false);
    _m_ReportView->setUniformRowHeights(true);
    _m_ReportView->setAllColumnsShowFocus(true);
    _m_ReportView->header()->setStretchLastSection(false);
    _m_ReportView->header()->setSectionsMovable(false);
    _m_ReportView->header()->setSectionsClickable(true);
    // Long lists lay out in steps in list style, so a large folder shows at once.
    _m_ListView->setLayoutMode(QListView::Batched);
    _m_ListView->setBatchSize(500);
    Prepare(_m_ReportView);
    Prepare(_m_ListView);
    _m_Layout->setContentsMargins(0, 0, 0, 0);
    _m_Layout->addWidget(_m_ReportView);
    _m_Layout->addWidget(_m_ListView);
    // Report style shows first, matching the field's initial value.
    SetViewStyle(ReportStyle);
}

void TalListView::Prepare(QAbstractItemView* view)
{
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette palette = view->palette();
    // The inactive highlight takes the active colours, so the selection stays visible after the
    // view loses focus.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    view->setPalette(palette);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives relative to the viewport and is mapped to global coordinates before the
    // signal is emitted.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& point)
            { emit ContextMenuRequested(view->viewport()->mapToGlobal(point)); });
}

void TalListView::SetModel(TalFileListModel* model)
{
    _m_Model = model;
    _m_ReportView->setModel(model);
    _m_ListView->setModel(model);
    // One selection whatever the style shows.
    QItemSelectionModel* previous = _m_ListView->selectionModel();
    // setSelectionModel does not delete the list view's previous selection model, so it is
    // released here unless it is already the shared one.
    _m_ListView->setSelectionModel(_m_ReportView->selectionModel());
    if (previous != nullptr && previous != _m_ReportView->selectionModel())
        previous->deleteLater();
}

void TalListView::SetColumns(const QList<Column>& columns)
{
    // Captions reach the model only once one is set; the widths are applied regardless.
    for (int i = 0; i < columns.size(); ++i)
    {
        if (_m_Model != nullptr)
            _m_Model->SetColumnCaption(i, columns[i].caption);
        _m_ReportView->setColumnWidth(i, columns[i].width);
    }
}

int TalListView::ColumnCount() const
{
    return _m_Model != nullptr ? _m_Model->columnCount() : 0;
}

void TalListView::SetColumnCaption(int column, const QString& caption)
{
    if (_m_Model != nullptr)
        _m_Model->SetColumnCaption(column, caption);
}

QString TalListView::GetColumnCaption(int column) const
{
    if (_m_Model == nullptr)
        return {};
    return _m_Model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void TalListView::SetSortMark(int column, int mark)
{
    if (_m_Model != nullptr)
        _m_Model->SetSortMark(column, mark);
}

int TalListView::GetSortMark(int column) const
{
    // -1 means no sort mark, and it is also returned when no model is set.
    return _m_Model != nullptr ? _m_Model->GetSortMark(column) : -1;
}

void TalListView::SetViewStyle(int style)
{
    _m_ViewStyle = style;
    if (style == ReportStyle)
    {
        _m_Layout->setCurrentWidget(_m_ReportView);
        return;
    }
    // Icon style flows left to right in icon mode. Small icon style uses list mode, also left to
    // right. List style runs top to bottom in columns. Every non-report style wraps and lays out
    // again on resize.
    if (style == IconStyle)
    {
        _m_ListView->setViewMode(QListView::IconMode);
        _m_ListView->setFlow(QListView::LeftToRight);
    }
    else
    {
        _m_ListView->setViewMode(QListView::ListMode);
        _m_ListView->setFlow(style == SmallIconStyle ? QListView::LeftToRight
                                                     : QListView::TopToBottom);
    }
    _m_ListView->setWrapping(true);
    _m_ListView->setResizeMode(QListView::Adjust);
    _m_Layout->setCurrentWidget(_m_ListView);
}

void TalListView::Clear()
{
    if (_m_Model != nullptr)
        _m_Model->Clear();
}

QAbstractItemView* TalListView::GetCurrentView() const
{
    if (_m_ViewStyle == ReportStyle)
        return _m_ReportView;
    return _m_ListView;
}
