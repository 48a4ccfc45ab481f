/*
 * Base table model shared by the file lists. Subclasses supply the rows through Count, RowText,
 * RowIcon and RowTip. The model adds the header captions, sort marks, alignment and update
 * bracketing. BeginUpdate opens a model reset that EndUpdate closes, and in between rowCount and
 * data report nothing. Rows appended by TalItemListModel::Add during that bracket therefore reach
 * the views in one reset. SetTexts can swap the text and tip sources at any time and repaints
 * every cell.
 */
#include "browse/TalFileListModel.h"

#include "core/TalDisplayText.h"

std::array<TalFileListModel::Column, TalFileListTexts::ColumnCount> TalFileListModel::Columns()
{
    // The array position is the column index used everywhere else: 0 Name, 1 Ext, 2 Size, 3 Date,
    // 4 Attr.
    return {{{"Name", 310, Qt::AlignLeft},
             {"Ext", 80, Qt::AlignHCenter},
             {"Size", 108, Qt::AlignRight},
             {"Date", 132, Qt::AlignHCenter},
             {"Attr", 48, Qt::AlignHCenter}}};
}

TalFileListModel::TalFileListModel(const TalFileListTexts* texts, const TalInfoTips* tips,
                                   QObject* parent)
    : QAbstractTableModel(parent), _m_Texts(texts), _m_Tips(tips)
{
    // -1 means no mark; headerData draws an icon only for marks of 0 or more.
    _m_SortMarks.fill(-1);
    const auto columns = Columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        _m_Captions[i] = columns[i].caption;
}

void TalFileListModel::SetTexts(const TalFileListTexts* texts, const TalInfoTips* tips)
{
    _m_Texts = texts;
    _m_Tips = tips;
    // With zero rows, index(Count() - 1, ...) would be invalid, so the signal is sent only when
    // rows exist.
    if (Count() > 0)
        emit dataChanged(index(0, 0), index(Count() - 1, TalFileListTexts::ColumnCount - 1));
}

void TalFileListModel::SetSortMark(int column, int mark)
{
    // Columns out of range are ignored without any signal.
    if (column < 0 || column >= TalFileListTexts::ColumnCount)
        return;
    _m_SortMarks[column] = mark;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int TalFileListModel::GetSortMark(int column) const
{
    if (column < 0 || column >= TalFileListTexts::ColumnCount)
        return -1;
    return _m_SortMarks[column];
}

void TalFileListModel::SetColumnCaption(int column, const QString& caption)
{
    if (column < 0 || column >= TalFileListTexts::ColumnCount)
        return;
    _m_Captions[column] = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void TalFileListModel::BeginUpdate()
{
    // Calls do not nest: a second BeginUpdate is ignored, and the first EndUpdate closes the
    // single reset.
    if (_m_Updating)
        return;
    _m_Updating = true;
    beginResetModel();
}

void TalFileListModel::EndUpdate()
{
    if (!_m_Updating)
        return;
    _m_Updating = false;
    endResetModel();
}

void TalFileListModel::Clear()
{
    // During an update, the reset opened by BeginUpdate already covers the removal, so rows are
    // dropped without a second begin/end pair.
    if (_m_Updating)
    {
        ClearRows();
        return;
    }
    beginResetModel();
    ClearRows();
    endResetModel();
}

int TalFileListModel::rowCount(const QModelIndex& parent) const
{
    // While an update runs the views keep believing in no rows.
    return parent.isValid() || _m_Updating ? 0 : Count();
}

int TalFileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : TalFileListTexts::ColumnCount;
}

QVariant TalFileListModel::data(const QModelIndex& index, int role) const
{
    // Cells are withheld during an update, matching rowCount's zero, and out-of-range rows or
    // columns give an empty value.
    if (!index.isValid() || _m_Updating || index.row() >= Count() ||
        index.column() >= TalFileListTexts::ColumnCount)
        return {};
    switch (role)
    {
    case Qt::DisplayRole:
        // Without texts a cell is blank, while icons, alignment and tooltips are still served.
        if (_m_Texts == nullptr)
            return {};
        return DisplayText(RowText(index.row(), index.column()));
    case Qt::DecorationRole:
        // Only the first column carries an icon, and only when a provider has been set.
        if (index.column() == 0 && _m_Icons)
            return _m_Icons(RowIcon(index.row()));
        return {};
    case Qt::TextAlignmentRole:
        // Horizontal alignment comes from the column table and is always combined with vertical
        // centring.
        return QVariant::fromValue(Columns()[static_cast<std::size_t>(index.column())].alignment |
                                   Qt::AlignVCenter);
    case Qt::ToolTipRole:
    {
        const std::string tip = RowTip(index.row());
        // An empty tip yields no tooltip at all rather than an empty one.
        if (tip.empty())
            return {};
        return DisplayText(tip);
    }
    default:
        return {};
    }
}

QVariant TalFileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= TalFileListTexts::ColumnCount)
        return {};
    const auto column = static_cast<std::size_t>(section);
    switch (role)
    {
    case Qt::DisplayRole:
        return _m_Captions[column];
    case Qt::DecorationRole:
        // Marks are icon indexes in the provider's image list, so they are drawn only when a
        // provider exists.
        if (_m_SortMarks[column] >= 0 && _m_Icons)
            return _m_Icons(_m_SortMarks[column]);
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Columns()[column].alignment | Qt::AlignVCenter);
    default:
        return {};
    }
}
