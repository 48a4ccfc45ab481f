#pragma once

#include "browse/TalFileListModel.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

class QAbstractItemView;
class QListView;
class QStackedLayout;
class QTreeView;
class TalFileListModel;

// A list of rows with columns, shown either as a table with headers (report
// style 3) or as the first column only (list style 2; 0 large icons, 1 small
// icons), over one model and one selection. Read-only, whole rows selected,
// the selection stays visible without the focus. The rows, captions and sort
// marks live in the file-list model the list is given.
class TalListView : public QWidget
{
    Q_OBJECT

  public:
    static constexpr int IconStyle = 0;
    static constexpr int SmallIconStyle = 1;
    static constexpr int ListStyle = 2;
    static constexpr int ReportStyle = 3;

    using Column = TalFileListModel::Column;

    explicit TalListView(QWidget* parent = nullptr);

    // Shows the model in both styles with one selection; the list does not own it.
    void SetModel(TalFileListModel* model);
    // Captions and widths; the model keeps the captions.
    void SetColumns(const QList<Column>& columns);
    int ColumnCount() const;
    void SetColumnCaption(int column, const QString& caption);
    QString GetColumnCaption(int column) const;
    // The sort mark beside a header caption: an icon index of the model's
    // icons, -1 for none.
    void SetSortMark(int column, int mark);
    int GetSortMark(int column) const;

    void SetViewStyle(int style);
    int GetViewStyle() const { return _m_ViewStyle; }

    void Clear();
    TalFileListModel* GetModel() const { return _m_Model; }
    QTreeView* GetReportView() const { return _m_ReportView; }
    QListView* GetListView() const { return _m_ListView; }
    QAbstractItemView* GetCurrentView() const;

  signals:
    // A pop-up menu is asked for at a global position.
    void ContextMenuRequested(const QPoint& globalPosition);

  private:
    void Prepare(QAbstractItemView* view);

    TalFileListModel* _m_Model = nullptr;
    QTreeView* _m_ReportView;
    QListView* _m_ListView;
    QStackedLayout* _m_Layout;
    int _m_ViewStyle = ReportStyle;
};
