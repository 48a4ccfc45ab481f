#include "search/TalSearchResultModel.h"

#include "core/AttributeCode.h"
#include "core/DateTimeValue.h"
#include "core/SizeText.h"
#include "core/TalDisplayText.h"
#include "core/TalIconCache.h"
#include "core/TalInfoTips.h"
#include "core/VolumeItemInfo.h"

#include <iterator>

namespace
{
VolumeItemInfo ItemInfoOf(const TalSearchResult& result)
{
    VolumeItemInfo info;
    info.VolumeId = result.volumeId;
    info.Kind = static_cast<std::uint8_t>(result.kind);
    info.Id = result.id;
    info.ParentId = result.parentId;
    info.Name = result.name;
    info.Ext = result.ext;
    info.Path = result.path;
    info.CreationTime = result.creationTime;
    info.LastAccessTime = result.lastAccessTime;
    info.LastWriteTime = result.lastWriteTime;
    info.Attributes = result.attributes;
    info.FoldersCount = result.foldersCount;
    info.FilesCount = result.filesCount;
    info.Size = result.size;
    return info;
}

Qt::Alignment AlignmentOf(int column)
{
    switch (column)
    {
    case TalSearchResultModel::ExtColumn:
    case TalSearchResultModel::DateColumn:
    case TalSearchResultModel::AttrColumn:
        return Qt::AlignCenter;
    case TalSearchResultModel::SizeColumn:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}
} // namespace

TalSearchResultModel::TalSearchResultModel(QObject* parent) : QAbstractTableModel(parent) {}

TalSearchResultModel::~TalSearchResultModel() = default;

void TalSearchResultModel::SetLook(const Look& look)
{
    beginResetModel();
    _m_Look = look;
    _m_Tips = std::make_unique<TalInfoTips>(look.dateTimeFormat, look.showItemsHint);
    _m_Icons.clear();
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, SizeColumn, SizeColumn);
}

void TalSearchResultModel::Clear()
{
    beginResetModel();
    _m_Results = {};
    endResetModel();
}

void TalSearchResultModel::Append(std::vector<TalSearchResult>& batch)
{
    if (batch.empty())
        return;
    const int first = static_cast<int>(_m_Results.size());
    beginInsertRows({}, first, first + static_cast<int>(batch.size()) - 1);
    _m_Results.insert(_m_Results.end(), std::make_move_iterator(batch.begin()),
                      std::make_move_iterator(batch.end()));
    endInsertRows();
    batch.clear();
}

int TalSearchResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_m_Results.size());
}

int TalSearchResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TalSearchResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(_m_Results.size()))
        return {};
    const TalSearchResult& result = _m_Results[index.row()];
    switch (role)
    {
    case Qt::DisplayRole:
        return Text(result, index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(AlignmentOf(index.column()));
    case Qt::DecorationRole:
        return index.column() == NameColumn ? QVariant(Icon(result)) : QVariant();
    case Qt::ToolTipRole:
    {
        const std::string tip = _m_Tips ? _m_Tips->Of(ItemInfoOf(result)) : std::string();
        return tip.empty() ? QVariant() : QVariant(DisplayText(tip));
    }
    default:
        return {};
    }
}

QVariant TalSearchResultModel::Text(const TalSearchResult& result, int column) const
{
    const bool folder = result.kind == TalSearchResult::FolderKind;
    switch (column)
    {
    case NameColumn:
        return DisplayText(result.name);
    case ExtColumn:
        return folder ? QString("<DIR>") : DisplayText(result.ext);
    case SizeColumn:
        return QString::fromStdString(_m_Look.sizeFormat <= 0
                                          ? PlainSizeText(result.size)
                                          : SizeToText(_m_Look.sizeFormat, result.size));
    case DateColumn:
        return QString::fromStdString(
            FormatDateTimeText(result.lastWriteTime, _m_Look.dateTimeFormat));
    case AttrColumn:
        return QString::fromStdString(AttributeCodeToText(result.attributes));
    case PathColumn:
        return DisplayText(result.shownPath);
    case VolumeColumn:
        return DisplayText(result.volumeName);
    default:
        return {};
    }
}

QIcon TalSearchResultModel::Icon(const TalSearchResult& result) const
{
    if (!_m_Look.icon || _m_Look.iconCache == nullptr)
        return {};
    const int index =
        result.kind == TalSearchResult::FolderKind ? 6 : _m_Look.iconCache->IconOf(result.ext);
    auto found = _m_Icons.find(index);
    if (found == _m_Icons.end())
        found = _m_Icons.emplace(index, _m_Look.icon(index)).first;
    return found->second;
}

QVariant TalSearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(AlignmentOf(section));
    if (role != Qt::DisplayRole)
        return {};
    if (section == SizeColumn)
    {
        const int format = _m_Look.sizeFormat;
        return format == 2 || format == 3   ? QString("Size (KB)")
               : format == 4 || format == 5 ? QString("Size (MB)")
                                            : QString("Size");
    }
    const char* const captions[] = {"Name", "Ext", "Size", "Date", "Attr", "Path", "Volume"};
    return QString(captions[section]);
}
