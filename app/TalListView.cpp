#include "app/TalListView.h"

#include <QHeaderView>
#include <QListView>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QTreeView>

TalListView::TalListView(QWidget* parent)
    : QWidget(parent), _m_Model(new QStandardItemModel(this)), _m_ReportView(new QTreeView(this)),
      _m_ListView(new QListView(this)), _m_Layout(new QStackedLayout(this))
{
    _m_ReportView->setModel(_m_Model);
    _m_ReportView->setRootIsDecorated(false);
    _m_ReportView->setItemsExpandable(false);
    _m_ReportView->setUniformRowHeights(true);
    _m_ReportView->setAllColumnsShowFocus(true);
    _m_ReportView->header()->setStretchLastSection(false);
    _m_ReportView->header()->setSectionsMovable(false);
    _m_ListView->setModel(_m_Model);
    // One selection whatever the style shows.
    _m_ListView->setSelectionModel(_m_ReportView->selectionModel());
    Prepare(_m_ReportView);
    Prepare(_m_ListView);
    _m_Layout->setContentsMargins(0, 0, 0, 0);
    _m_Layout->addWidget(_m_ReportView);
    _m_Layout->addWidget(_m_ListView);
    SetViewStyle(ReportStyle);
}

void TalListView::Prepare(QAbstractItemView* view)
{
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette palette = view->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    view->setPalette(palette);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& point)
            { emit ContextMenuRequested(view->viewport()->mapToGlobal(point)); });
}

void TalListView::SetColumns(const QList<Column>& columns)
{
    if (auto* items = qobject_cast<QStandardItemModel*>(_m_Model))
        items->setColumnCount(static_cast<int>(columns.size()));
    _m_Widths.clear();
    for (int i = 0; i < columns.size(); ++i)
    {
        _m_Model->setHeaderData(i, Qt::Horizontal, columns[i].caption, Qt::DisplayRole);
        _m_Model->setHeaderData(i, Qt::Horizontal,
                                QVariant::fromValue(columns[i].alignment | Qt::AlignVCenter),
                                Qt::TextAlignmentRole);
        _m_ReportView->setColumnWidth(i, columns[i].width);
        _m_Widths.push_back(columns[i].width);
    }
}

void TalListView::SetModel(QAbstractItemModel* model)
{
    _m_Model = model;
    _m_ReportView->setModel(model);
    _m_ListView->setModel(model);
    _m_ListView->setSelectionModel(_m_ReportView->selectionModel());
    for (int i = 0; i < _m_Widths.size(); ++i)
        _m_ReportView->setColumnWidth(i, _m_Widths[i]);
}

int TalListView::ColumnCount() const
{
    return _m_Model->columnCount();
}

void TalListView::SetColumnCaption(int column, const QString& caption)
{
    _m_Model->setHeaderData(column, Qt::Horizontal, caption, Qt::DisplayRole);
}

QString TalListView::GetColumnCaption(int column) const
{
    return _m_Model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void TalListView::SetColumnImage(int column, const QIcon& image)
{
    _m_Model->setHeaderData(column, Qt::Horizontal, image, Qt::DecorationRole);
}

void TalListView::SetViewStyle(int style)
{
    _m_ViewStyle = style;
    if (style == ReportStyle)
    {
        _m_Layout->setCurrentWidget(_m_ReportView);
        return;
    }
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
    _m_Model->removeRows(0, _m_Model->rowCount());
}

QAbstractItemView* TalListView::GetCurrentView() const
{
    if (_m_ViewStyle == ReportStyle)
        return _m_ReportView;
    return _m_ListView;
}
