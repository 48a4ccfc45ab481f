#pragma once

#include "search/TalSearchResult.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TalIconCache;
class TalInfoTips;

// The rows of the search window's result list. A row is kept as a few numbers
// and its texts packed one after the other in large blocks (the folder path
// once for the files of a folder that come one after the other): hundreds of
// thousands of rows cost no allocation each and about their texts' bytes.
// The texts, icons and tips shown are made only when the view asks for them.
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
    // Adds the rows after the last one and empties the batch.
    void Append(std::vector<TalSearchResult>& batch);

    // The row as it was found; row must be below rowCount().
    TalSearchResult Result(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    struct Row
    {
        const char* text;      // name, ext and path, each ended by a zero byte
        const char* shownPath; // ended by a zero byte
        double creationTime;
        double lastAccessTime;
        double lastWriteTime;
        std::int64_t size;
        std::int32_t volumeId;
        std::int32_t id;
        std::int32_t parentId;
        std::int32_t attributes;
        std::int32_t foldersCount;
        std::int32_t filesCount;
        std::uint32_t volumeName; // index into _m_VolumeNames
        std::int32_t kind;
    };

    static constexpr int RowsPerBlock = 4096;

    void Keep(TalSearchResult& result);
    const Row& RowAt(int row) const { return _m_RowBlocks[row / RowsPerBlock][row % RowsPerBlock]; }
    char* Space(std::size_t size);
    QVariant Text(const Row& row, int column) const;
    QIcon Icon(const Row& row) const;

    Look _m_Look;
    std::unique_ptr<TalInfoTips> _m_Tips;
    // In blocks that never move, so that a growing list copies no row.
    std::vector<std::unique_ptr<Row[]>> _m_RowBlocks;
    int _m_RowCount = 0;
    std::vector<std::unique_ptr<char[]>> _m_Blocks; // never moved: rows point into them
    char* _m_Next = nullptr;
    std::size_t _m_Free = 0;
    std::vector<std::string> _m_VolumeNames;
    std::uint32_t _m_CurrentVolume = 0;              // the last row's volume name
    mutable std::unordered_map<int, QIcon> _m_Icons; // by ILFiles index
};
