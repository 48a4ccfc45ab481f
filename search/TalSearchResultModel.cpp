/*
 * A Qt table model that stores search results compactly for a result list that may grow large.
 * Each result becomes a fixed-size Row kept in blocks of RowsPerBlock. Its name, extension and
 * path are stored as three zero-terminated strings in one stretch of an arena of large character
 * blocks, and its shown path is shared with the previous row when they are equal. The volume name
 * is stored as an index into _m_VolumeNames. Append inserts a batch between begin/endInsertRows,
 * Clear drops everything, data formats cells on demand, and Result rebuilds a TalSearchResult from
 * a Row.
 */
#include "search/TalSearchResultModel.h"

#include "core/AttributeCode.h"
#include "core/DateTimeValue.h"
#include "core/SizeText.h"
#include "core/TalDisplayText.h"
#include "core/TalIconCache.h"
#include "core/TalInfoTips.h"
#include "core/VolumeItemInfo.h"

#include <algorithm>
#include <cstring>

namespace
{
// Copies the fields that a tooltip needs. The kind is narrowed to a byte.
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

// Extension, date and attribute columns are centred, size is right-aligned, and every other column
// is left-aligned.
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
    // A full reset is needed because any cell's text or icon may change. Cached icons are dropped,
    // since the new look may draw them differently.
    beginResetModel();
    _m_Look = look;
    _m_Tips = std::make_unique<TalInfoTips>(look.dateTimeFormat, look.showItemsHint);
    _m_Icons.clear();
    endResetModel();
    // The Size caption depends on sizeFormat, so the view is told to fetch it again.
    emit headerDataChanged(Qt::Horizontal, SizeColumn, SizeColumn);
}

void TalSearchResultModel::Clear()
{
    beginResetModel();
    // Rows point into _m_Blocks, so both are freed together. Setting _m_Free to 0 makes the next
    // Space call start a new block.
    _m_RowBlocks.clear();
    _m_RowCount = 0;
    _m_Blocks.clear();
    _m_Next = nullptr;
    _m_Free = 0;
    _m_VolumeNames.clear();
    _m_CurrentVolume = 0;
    endResetModel();
}

void TalSearchResultModel::Append(std::vector<TalSearchResult>& batch)
{
    if (batch.empty())
        return;
    const int first = _m_RowCount;
    // With 10 rows already present and a batch of 3, rows 10 to 12 are announced.
    beginInsertRows({}, first, first + static_cast<int>(batch.size()) - 1);
    for (TalSearchResult& result : batch)
        Keep(result);
    endInsertRows();
    // Entries are emptied but not shrunk, so the caller's vector can be refilled.
    batch.clear();
}

char* TalSearchResultModel::Space(std::size_t size)
{
    constexpr std::size_t BlockSize = 1 << 20;
    // A bump allocator. When the current block cannot hold the request, its unused tail is
    // abandoned and a new block of 1 MiB is started, or larger if the request is larger. Blocks
    // never move, so the pointers stay valid until Clear.
    if (_m_Free < size)
    {
        const std::size_t block = std::max(BlockSize, size);
        _m_Blocks.emplace_back(new char[block]); // not zeroed: each byte is written before use
        _m_Next = _m_Blocks.back().get();
        _m_Free = block;
    }
    char* space = _m_Next;
    _m_Next += size;
    _m_Free -= size;
    return space;
}

void TalSearchResultModel::Keep(TalSearchResult& result)
{
    // Stored texts never hold a zero byte (they come from SQLite as C strings).
    char* text = Space(result.name.size() + result.ext.size() + result.path.size() + 3);
    char* end = text;
    for (const std::string* part : {&result.name, &result.ext, &result.path})
    {
        end = std::copy(part->begin(), part->end(), end);
        *end++ = '\0';
    }
    const char* shownPath = nullptr;
    // Results from one folder arrive one after another, so an equal shown path reuses the previous
    // row's copy instead of storing a new one.
    if (_m_RowCount > 0 && result.shownPath == RowAt(_m_RowCount - 1).shownPath)
        shownPath = RowAt(_m_RowCount - 1).shownPath;
    else
    {
        char* kept = Space(result.shownPath.size() + 1);
        *std::copy(result.shownPath.begin(), result.shownPath.end(), kept) = '\0';
        shownPath = kept;
    }
    // The index is searched for only when the volume name changes. find gives either the existing
    // index or the list's size, which becomes the new name's index once it is pushed.
    if (_m_VolumeNames.empty() || _m_VolumeNames[_m_CurrentVolume] != result.volumeName)
    {
        const auto known =
            std::find(_m_VolumeNames.begin(), _m_VolumeNames.end(), result.volumeName);
        _m_CurrentVolume = static_cast<std::uint32_t>(known - _m_VolumeNames.begin());
        if (known == _m_VolumeNames.end())
            _m_VolumeNames.push_back(result.volumeName);
    }
    // A new block starts whenever the row count reaches a multiple of RowsPerBlock. The position
    // within the block is the count modulo that size.
    if (_m_RowCount % RowsPerBlock == 0)
        _m_RowBlocks.emplace_back(new Row[RowsPerBlock]);
    _m_RowBlocks.back()[_m_RowCount++ % RowsPerBlock] = {text,
                                                         shownPath,
                                                         result.creationTime,
                                                         result.lastAccessTime,
                                                         result.lastWriteTime,
                                                         result.size,
                                                         result.volumeId,
                                                         result.id,
                                                         result.parentId,
                                                         result.attributes,
                                                         result.foldersCount,
                                                         result.filesCount,
                                                         _m_CurrentVolume,
                                                         result.kind};
}

TalSearchResult TalSearchResultModel::Result(int row) const
{
    const Row& kept = RowAt(row);
    TalSearchResult result;
    result.kind = kept.kind;
    result.volumeId = kept.volumeId;
    result.id = kept.id;
    result.parentId = kept.parentId;
    // Each part is read up to its zero. The extension starts past the name's terminator, and the
    // path starts past both terminators.
    result.name = kept.text;
    result.ext = kept.text + result.name.size() + 1;
    result.path = kept.text + result.name.size() + result.ext.size() + 2;
    result.shownPath = kept.shownPath;
    result.volumeName = _m_VolumeNames[kept.volumeName];
    result.creationTime = kept.creationTime;
    result.lastAccessTime = kept.lastAccessTime;
    result.lastWriteTime = kept.lastWriteTime;
    result.attributes = kept.attributes;
    result.foldersCount = kept.foldersCount;
    result.filesCount = kept.filesCount;
    result.size = kept.size;
    return result;
}

int TalSearchResultModel::rowCount(const QModelIndex& parent) const
{
    // The model is flat, so no row has children.
    return parent.isValid() ? 0 : _m_RowCount;
}

int TalSearchResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TalSearchResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= _m_RowCount)
        return {};
    const Row& row = RowAt(index.row());
    switch (role)
    {
    case Qt::DisplayRole:
        return Text(row, index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(AlignmentOf(index.column()));
    case Qt::DecorationRole:
        return index.column() == NameColumn ? QVariant(Icon(row)) : QVariant();
    case Qt::ToolTipRole:
    {
        // No tooltip is shown until SetLook has created the tips.
        const std::string tip =
            _m_Tips ? _m_Tips->Of(ItemInfoOf(Result(index.row()))) : std::string();
        return tip.empty() ? QVariant() : QVariant(DisplayText(tip));
    }
    default:
        return {};
    }
}

QVariant TalSearchResultModel::Text(const Row& row, int column) const
{
    const bool folder = row.kind == TalSearchResult::FolderKind;
    // The extension starts just past the terminator of the name.
    const char* ext = row.text + std::strlen(row.text) + 1;
    switch (column)
    {
    case NameColumn:
        return DisplayText(row.text);
    case ExtColumn:
        // Folders show "<DIR>" in place of an extension.
        return folder ? QString("<DIR>") : DisplayText(ext);
    case SizeColumn:
        // A sizeFormat of 0 or less gives plain size text. Any other value is passed to
        // SizeToText.
        return QString::fromStdString(_m_Look.sizeFormat <= 0
                                          ? PlainSizeText(row.size)
                                          : SizeToText(_m_Look.sizeFormat, row.size));
    case DateColumn:
        return QString::fromStdString(
            FormatDateTimeText(row.lastWriteTime, _m_Look.dateTimeFormat));
    case AttrColumn:
        return QString::fromStdString(AttributeCodeToText(row.attributes));
    case PathColumn:
        return DisplayText(row.shownPath);
    case VolumeColumn:
        return DisplayText(_m_VolumeNames[row.volumeName]);
    default:
        return {};
    }
}

QIcon TalSearchResultModel::Icon(const Row& row) const
{
    // Without both an icon function and an icon cache, no icon is drawn.
    if (!_m_Look.icon || _m_Look.iconCache == nullptr)
        return {};
    // Folders use one fixed index, while files take theirs from the cache by extension.
    const int index = row.kind == TalSearchResult::FolderKind
                          ? 6
                          : _m_Look.iconCache->IconOf(row.text + std::strlen(row.text) + 1);
    // Each index's icon is made once and then reused until SetLook clears the cache.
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
        // Formats 2 and 3 show sizes in KB, and formats 4 and 5 in MB. Any other format shows the
        // plain caption.
        return format == 2 || format == 3   ? QString("Size (KB)")
               : format == 4 || format == 5 ? QString("Size (MB)")
                                            : QString("Size");
    }
    // Captions are indexed by section, so their order must match the column numbering.
    const char* const captions[] = {"Name", "Ext", "Size", "Date", "Attr", "Path", "Volume"};
    return QString(captions[section]);
}
