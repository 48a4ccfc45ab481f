#pragma once

#include "browse/TalFileListTexts.h"
#include "core/ArchivedItemInfo.h"
#include "core/TalInfoTips.h"
#include "core/VolumeItemInfo.h"

#include <QAbstractTableModel>
#include <array>
#include <functional>
#include <vector>

// The rows of a file list: each row owns its item data, the columns are
// Name, Ext, Size, Date and Attr. Texts are made when a view asks for them,
// so filling costs one append per row; the icon index is fixed when the row
// is added. Between BeginUpdate and EndUpdate rows are appended without
// telling the views, which see the new content once, at the end.
class TalFileListModel : public QAbstractTableModel
{
  public:
    // The picture of an icon index (QIcon in a QVariant), from the window's image list.
    using IconProvider = std::function<QVariant(int index)>;

    struct Column
    {
        QString caption;
        int width = 50;
        Qt::Alignment alignment = Qt::AlignLeft;
    };
    // "Name" 310, "Ext" 80 centred, "Size" 108 right, "Date" 132 centred, "Attr" 48 centred.
    static std::array<Column, TalFileListTexts::ColumnCount> Columns();

    TalFileListModel(const TalFileListTexts* texts, const TalInfoTips* tips, QObject* parent);

    void SetIconProvider(IconProvider provider) { _m_Icons = std::move(provider); }
    void SetTexts(const TalFileListTexts* texts, const TalInfoTips* tips);
    // The sort mark beside a header caption: an icon index, or none (-1).
    void SetSortMark(int column, int mark);
    int GetSortMark(int column) const;
    void SetColumnCaption(int column, const QString& caption);

    void BeginUpdate();
    void EndUpdate();
    bool GetUpdating() const { return _m_Updating; }
    void Clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  protected:
    virtual int Count() const = 0;
    virtual void ClearRows() = 0;
    virtual std::string RowText(int row, int column) const = 0;
    virtual int RowIcon(int row) const = 0;
    virtual std::string RowTip(int row) const = 0;

    const TalFileListTexts* _m_Texts;
    const TalInfoTips* _m_Tips;

  private:
    IconProvider _m_Icons;
    std::array<int, TalFileListTexts::ColumnCount> _m_SortMarks;
    std::array<QString, TalFileListTexts::ColumnCount> _m_Captions;
    bool _m_Updating = false;
};

// The rows of one kind of item: the item and its icon id, kept side by side.
template <typename ItemInfo> class TalItemListModel : public TalFileListModel
{
  public:
    using TalFileListModel::TalFileListModel;

    // Adds the row with the icon the texts give for it.
    void Add(const ItemInfo& item)
    {
        const int icon =
            _m_Texts != nullptr ? _m_Texts->IconOf(item) : TalFileListTexts::UnknownFileIcon;
        if (!GetUpdating())
            beginInsertRows(QModelIndex(), Count(), Count());
        _m_Items.push_back(item);
        _m_IconIds.push_back(icon);
        if (!GetUpdating())
            endInsertRows();
    }
    const ItemInfo& Item(int row) const { return _m_Items.at(row); }
    int IconOf(int row) const { return _m_IconIds.at(row); }

  protected:
    int Count() const override { return static_cast<int>(_m_Items.size()); }
    void ClearRows() override
    {
        _m_Items.clear();
        _m_IconIds.clear();
    }
    std::string RowText(int row, int column) const override
    {
        return _m_Texts->Text(_m_Items[static_cast<std::size_t>(row)], column);
    }
    int RowIcon(int row) const override { return _m_IconIds[row]; }
    std::string RowTip(int row) const override
    {
        return _m_Tips != nullptr ? _m_Tips->Of(_m_Items[static_cast<std::size_t>(row)]) : "";
    }

  private:
    std::vector<ItemInfo> _m_Items;
    std::vector<int> _m_IconIds;
};

// LVFiles: volumes of a catalog, or folders and files.
class TalVolumeItemModel : public TalItemListModel<VolumeItemInfo>
{
  public:
    using TalItemListModel::TalItemListModel;
};

// LVArchivedFiles: the parent entry ".." and the entries of one archive folder.
class TalArchivedItemModel : public TalItemListModel<ArchivedItemInfo>
{
  public:
    using TalItemListModel::TalItemListModel;
};
