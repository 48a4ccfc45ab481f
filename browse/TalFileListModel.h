#pragma once

#include "browse/ArchivedItemInfo.h"
#include "browse/TalFileListTexts.h"
#include "browse/TalInfoTips.h"
#include "browse/VolumeItemInfo.h"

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

// LVFiles: volumes of a catalog, or folders and files.
class TalVolumeItemModel : public TalFileListModel
{
  public:
    using TalFileListModel::TalFileListModel;

    // Adds the row with the icon the texts give for it.
    void Add(const VolumeItemInfo& item);
    const VolumeItemInfo& Item(int row) const { return _m_Items.at(row); }
    int IconOf(int row) const { return _m_IconIds.at(row); }

  protected:
    int Count() const override { return static_cast<int>(_m_Items.size()); }
    void ClearRows() override;
    std::string RowText(int row, int column) const override;
    int RowIcon(int row) const override { return _m_IconIds[row]; }
    std::string RowTip(int row) const override;

  private:
    std::vector<VolumeItemInfo> _m_Items;
    std::vector<int> _m_IconIds;
};

// LVArchivedFiles: the parent entry ".." and the entries of one archive folder.
class TalArchivedItemModel : public TalFileListModel
{
  public:
    using TalFileListModel::TalFileListModel;

    void Add(const ArchivedItemInfo& item);
    const ArchivedItemInfo& Item(int row) const { return _m_Items.at(row); }

  protected:
    int Count() const override { return static_cast<int>(_m_Items.size()); }
    void ClearRows() override;
    std::string RowText(int row, int column) const override;
    int RowIcon(int row) const override { return _m_IconIds[row]; }
    std::string RowTip(int row) const override;

  private:
    std::vector<ArchivedItemInfo> _m_Items;
    std::vector<int> _m_IconIds;
};
