#pragma once

#include "search/TalSearchResult.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TalIconCache;
class TalInfoTips;

// The rows of the search window's result list, held as found: the texts,
// icons and tips of a row are made only when the view asks for them, so a
// list of hundreds of thousands of rows costs its rows and nothing per row.
class TalSearchResultModel : public QAbstractTableModel
{
    Q_OBJECT

  public:
    enum Column
    {
        NameColumn,
        ExtColumn,
        SizeColumn,
        DateColumn,
        AttrColumn,
        PathColumn,
        VolumeColumn,
        ColumnCount
    };

    // How rows are shown, from the main window's settings.
    struct Look
    {
        std::function<QIcon(int)> icon;    // a picture of ILFiles by index
        TalIconCache* iconCache = nullptr; // icon ids by extension
        std::string dateTimeFormat;
        int sizeFormat = 0;
        bool showItemsHint = true;
    };

    explicit TalSearchResultModel(QObject* parent = nullptr);
    ~TalSearchResultModel() override;

    void SetLook(const Look& look);
    void Clear();
    // Moves the rows in after the last one and empties the batch.
    void Append(std::vector<TalSearchResult>& batch);

    // A deque: growing it moves no row, and it takes no more than the rows need.
    const std::deque<TalSearchResult>& Results() const { return _m_Results; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    QVariant Text(const TalSearchResult& result, int column) const;
    QIcon Icon(const TalSearchResult& result) const;

    Look _m_Look;
    std::unique_ptr<TalInfoTips> _m_Tips;
    std::deque<TalSearchResult> _m_Results;
    mutable std::unordered_map<int, QIcon> _m_Icons; // by ILFiles index
};
