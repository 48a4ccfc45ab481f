#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

class QAbstractItemModel;
class QAbstractItemView;
class QListView;
class QStandardItemModel;
class QStackedLayout;
class QTreeView;

// A list of rows with columns, shown either as a table with headers (report
// style 3) or as the first column only (list style 2; 0 large icons, 1 small
// icons), over one model and one selection. Read-only, whole rows selected,
// the selection stays visible without the focus.
class TalListView : public QWidget
{
    Q_OBJECT

  public:
    static constexpr int IconStyle = 0;
    static constexpr int SmallIconStyle = 1;
    static constexpr int ListStyle = 2;
    static constexpr int ReportStyle = 3;

    struct Column
    {
        QString caption;
        int width = 50;
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    explicit TalListView(QWidget* parent = nullptr);

    void SetColumns(const QList<Column>& columns);
    int ColumnCount() const;
    void SetColumnCaption(int column, const QString& caption);
    QString GetColumnCaption(int column) const;
    // The picture beside a header caption (the sort marks); a null icon clears it.
    void SetColumnImage(int column, const QIcon& image);

    void SetViewStyle(int style);
    int GetViewStyle() const { return _m_ViewStyle; }

    // Shows another model's rows (owned elsewhere) in both styles, with one
    // selection; column widths and captions then apply to it.
    void SetModel(QAbstractItemModel* model);
    QAbstractItemModel* GetModel() const { return _m_Model; }

    // Removes every row of the model.
    void Clear();
    QTreeView* GetReportView() const { return _m_ReportView; }
    QListView* GetListView() const { return _m_ListView; }
    QAbstractItemView* GetCurrentView() const;

  signals:
    // A pop-up menu is asked for at a global position.
    void ContextMenuRequested(const QPoint& globalPosition);

  private:
    void Prepare(QAbstractItemView* view);

    QAbstractItemModel* _m_Model;
    QList<int> _m_Widths;
    QTreeView* _m_ReportView;
    QListView* _m_ListView;
    QStackedLayout* _m_Layout;
    int _m_ViewStyle = ReportStyle;
};
