/*
 * Checks the volume item model behind the file list. Rows added between BeginUpdate and EndUpdate
 * appear in a single model reset, and each row's texts and icon index come from TalFileListTexts
 * at the moment it is added. The header keeps per-column captions and sort marks. The icon
 * provider echoes its index, so decoration data can be compared directly with the value the
 * extension lookup returned.
 */
#include "browse/TalFileListModel.h"

#include <gtest/gtest.h>

namespace
{
// The fixed size, time and attribute values are the source of row 0's size, date and attribute
// texts checked below.
VolumeItemInfo File(const std::string& name, const std::string& ext)
{
    VolumeItemInfo item;
    item.Kind = VolumeItemInfo::FileKind;
    item.Name = name;
    item.Ext = ext;
    item.Size = 42;
    item.LastWriteTime = 40110.5;
    item.Attributes = 10001;
    return item;
}

struct ModelTest : testing::Test
{
    ModelTest()
    {
        // The provider returns the icon index unchanged, so DecorationRole yields the number the
        // extension lookup chose.
        model.SetIconProvider([](int index) { return QVariant(index); });
    }

    int lookups = 0;
    TalDisplayFormat format;
    // The lookup counts its calls and returns 7 for an empty extension and 20 otherwise; texts is
    // declared after format and before model, which keeps a pointer to it.
    TalFileListTexts texts{format, [this](const std::string& ext)
                           {
                               ++lookups;
                               return ext.empty() ? 7 : 20;
                           }};
    TalInfoTips tips{format.DateTimeFormat, true};
    TalVolumeItemModel model{&texts, &tips, nullptr};
};
} // namespace

TEST_F(ModelTest, RowsAppearAtTheEndOfAnUpdate)
{
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    model.BeginUpdate();
    model.Add(File("a", "txt"));
    model.Add(File("Makefile", ""));
    EXPECT_EQ(model.rowCount(), 0); // views see nothing until the end
    model.EndUpdate();
    EXPECT_EQ(resets, 1);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(lookups, 2); // the icon is fixed when the row is added

    const QModelIndex name = model.index(1, 0);
    EXPECT_EQ(model.data(name, Qt::DisplayRole).toString(), "Makefile");
    // Makefile has no extension, so its icon is the lookup's 7.
    EXPECT_EQ(model.data(name, Qt::DecorationRole).toInt(), 7);
    EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole).toString(), "");
    EXPECT_EQ(model.data(model.index(0, 2), Qt::DisplayRole).toString(), "42");
    EXPECT_EQ(model.data(model.index(0, 3), Qt::DisplayRole).toString(), "2009/10/24 12:00:00");
    EXPECT_EQ(model.data(model.index(0, 4), Qt::DisplayRole).toString(), "r---");
    // Only the name column carries an icon.
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::DecorationRole).isValid());
    EXPECT_TRUE(model.data(name, Qt::ToolTipRole).toString().contains("Name: Makefile\n"));
    EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(lookups, 2); // showing texts never looks icons up
    EXPECT_EQ(model.Item(0).Name, "a");

    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(ModelTest, HeadersCarryCaptionsAndSortMarks)
{
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Name");
    EXPECT_EQ(model.headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), "Attr");
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::DecorationRole).isValid());
    // Marks are stored per column and come back as the header's decoration; a column that was
    // never marked gives no decoration.
    model.SetSortMark(0, 0);
    model.SetSortMark(2, 1);
    EXPECT_EQ(model.GetSortMark(0), 0);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DecorationRole).toInt(), 0);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::DecorationRole).toInt(), 1);
    model.SetColumnCaption(2, "Size (KB)");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Size (KB)");
}

TEST_F(ModelTest, TipsCanBeSwitchedOff)
{
    const TalInfoTips none(format.DateTimeFormat, false);
    // The model is switched to a tips object built with false, so rows give no tooltip.
    model.SetTexts(&texts, &none);
    model.Add(File("a", "txt"));
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::ToolTipRole).isValid());
}
