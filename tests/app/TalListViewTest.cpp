/*
 * Builds a three-row TalVolumeItemModel and checks that TalListView puts the same model behind
 * both its report view and its list view, applies the column widths to the report view, and keeps
 * the current row when SetViewStyle switches between the two.
 */
#include "app/TalListView.h"

#include "browse/TalFileListModel.h"
#include "tests/support/QtApplication.h"

#include <QListView>
#include <QTreeView>
#include <gtest/gtest.h>

TEST(TalListView, StylesShareOneModelAndOneSelection)
{
    EnsureApplication();
    TalDisplayFormat format;
    TalFileListTexts texts{format, [](const std::string&) { return 7; }};
    TalInfoTips tips{format.DateTimeFormat, true};
    TalVolumeItemModel model{&texts, &tips, nullptr};
    for (const char* name : {"a", "b", "c"})
    {
        VolumeItemInfo item;
        item.Kind = VolumeItemInfo::FileKind;
        item.Name = name;
        model.Add(item);
    }

    TalListView list;
    list.SetModel(&model);
    // The first column's width of 310 is what the report view is expected to take, checked just
    // below.
    list.SetColumns({{"Name", 310, Qt::AlignLeft}, {"Ext", 80, Qt::AlignHCenter}});
    EXPECT_EQ(list.GetCurrentView(), list.GetReportView());
    EXPECT_EQ(list.GetReportView()->model(), &model);
    EXPECT_EQ(list.GetListView()->model(), &model);
    EXPECT_EQ(list.GetReportView()->columnWidth(0), 310);

    // The row selected in the table is the one the list shows selected.
    list.GetReportView()->setCurrentIndex(model.index(2, 0));
    // The table's current index was set to row 2 (the "c" item), so the list view must show row 2
    // as current after the switch.
    list.SetViewStyle(TalListView::ListStyle);
    EXPECT_EQ(list.GetCurrentView(), list.GetListView());
    EXPECT_EQ(list.GetListView()->currentIndex().row(), 2);
    EXPECT_EQ(list.GetListView()->flow(), QListView::TopToBottom);
    EXPECT_EQ(list.GetListView()->editTriggers(), QAbstractItemView::NoEditTriggers);
    list.SetViewStyle(TalListView::ReportStyle);
    EXPECT_EQ(list.GetCurrentView(), list.GetReportView());
}
