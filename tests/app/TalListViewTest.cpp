#include "app/TalListView.h"

#include "tests/app/QtApplication.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QTreeView>
#include <gtest/gtest.h>

namespace
{
QStandardItemModel* Rows(QObject* parent, int count)
{
    auto* model = new QStandardItemModel(0, 5, parent);
    for (int i = 0; i < count; ++i)
        model->appendRow({new QStandardItem(QString("file%1").arg(i)), new QStandardItem("txt")});
    return model;
}
} // namespace

TEST(TalListView, StylesShareOneModelAndOneSelection)
{
    EnsureApplication();
    TalListView list;
    list.SetColumns({{"Name", 310, Qt::AlignLeft}, {"Ext", 80, Qt::AlignHCenter}});
    EXPECT_EQ(list.GetCurrentView(), list.GetReportView());

    auto* model = Rows(&list, 3);
    list.SetModel(model);
    EXPECT_EQ(list.GetReportView()->model(), model);
    EXPECT_EQ(list.GetListView()->model(), model);
    EXPECT_EQ(list.GetReportView()->columnWidth(0), 310); // widths survive the new model
    EXPECT_EQ(list.GetReportView()->columnWidth(1), 80);

    list.GetReportView()->setCurrentIndex(model->index(2, 0));
    list.SetViewStyle(TalListView::ListStyle);
    EXPECT_EQ(list.GetCurrentView(), list.GetListView());
    EXPECT_EQ(list.GetListView()->currentIndex().row(), 2);
    EXPECT_EQ(list.GetListView()->flow(), QListView::TopToBottom);
    EXPECT_EQ(list.GetListView()->editTriggers(), QAbstractItemView::NoEditTriggers);

    list.SetColumnCaption(1, "Type");
    EXPECT_EQ(list.GetColumnCaption(1), "Type");
    list.Clear();
    EXPECT_EQ(model->rowCount(), 0);
}
