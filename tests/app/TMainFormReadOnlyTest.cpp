#include "app/TCatalogTreeNode.h"
#include "app/TMainForm.h"
#include "browse/TPropertiesForm.h"
#include "browse/TalFileListModel.h"
#include "tests/app/BrowseWindow.h"
#include "tests/support/ReadOnlyPlace.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

namespace
{
using Kind = ReadOnlyPlace::Kind;

class TMainFormReadOnlyTest : public BrowseWindowTest
{
  protected:
    // Presses Ctrl+P where the user is and reads whether the properties
    // window lets the catalog's comment be edited; Escape closes it.
    bool CommentEditable(TMainForm& form)
    {
        QApplication::setActiveWindow(&form);
        bool editable = false;
        bool shown = false;
        QTimer::singleShot(0, &form,
                           [&]
                           {
                               auto* window = form.findChild<TPropertiesForm*>();
                               if (window == nullptr || !window->isVisible())
                                   return;
                               shown = true;
                               editable = !window->MCatalogComment->isReadOnly();
                               QTest::keyClick(window, Qt::Key_Escape);
                           });
        QTest::keyClick(form.TVCatalogs, Qt::Key_P, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_TRUE(shown);
        return editable;
    }

    // The tree and list places a user clicks, and which actions each leaves
    // on and off in a catalog that cannot be written.
    struct Place
    {
        const char* volume; // the volume's node, or none for the catalog's
        const char* row;    // then a row of the list, or none
        std::vector<QAction*> on;
        std::vector<QAction*> off;
    };
    static std::vector<Place> Places(TMainForm& f)
    {
        return {
            {nullptr,
             nullptr,
             {f.ANewCatalog, f.AOpenCatalog, f.ACloseCatalog, f.ASearch, f.AProperties},
             {f.ARenameCatalog, f.ADeleteCatalog, f.ACompactCatalog, f.AAddVolume}},
            {"Disk",
             nullptr,
             {f.ASearch, f.AExport, f.AProperties, f.AVerifyVolume},
             {f.ARenameVolume, f.ADeleteVolume, f.AUpdateVolume}},
            {nullptr,
             "Disk",
             {f.ASearch, f.AExport, f.AProperties, f.AVerifyVolume},
             {f.ARenameVolume, f.ADeleteVolume, f.AUpdateVolume}},
            {"Disk", "Music", {f.ASearch, f.AExport, f.AProperties}, {}},
        };
    }
};
} // namespace

// The sample catalog made read-only for this process in the ways that leave
// master.db3 beside it writable; the window opens it, marks it and keeps
// every writing action off while browsing, searching, exporting and
// verifying stay on. The same catalog writable again is unmarked and editable.
TEST_F(TMainFormReadOnlyTest, ReadOnlyCatalogIsMarkedAndOffersOnlyWhatReads)
{
    int made = 0;
    for (const Kind kind : {Kind::FilePermission, Kind::Immutable})
    {
        SCOPED_TRACE(ReadOnlyPlace::Name(kind));
        const ReadOnlyPlace place(kind, sample->path);
        if (!place.Active())
        {
            std::printf("skipped: a %s cannot be made here\n", ReadOnlyPlace::Name(kind));
            continue;
        }
        ++made;
        auto form = Start();
        ASSERT_EQ(form->TVCatalogs->topLevelItemCount(), 1);
        EXPECT_EQ(form->TVCatalogs->topLevelItem(0)->text(0).toStdString(), "Disks (read-only)");
        EXPECT_FALSE(form->TVCatalogs->topLevelItem(0)->toolTip(0).isEmpty());

        const char* catalog = "Disks (read-only)";
        for (const Place& p : Places(*form))
        {
            SCOPED_TRACE(std::string(p.volume ? p.volume : catalog) + " " + (p.row ? p.row : ""));
            ClickNode(*form, p.volume != nullptr ? Node(*form, {catalog, p.volume})
                                                 : Node(*form, {catalog}));
            if (p.row != nullptr)
                ClickRowNamed(*form, p.row);
            for (QAction* action : p.on)
                EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
            for (QAction* action : p.off)
                EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
        }
        // Browsing reads as ever.
        ClickNode(*form, Node(*form, {"Disks (read-only)", "Disk", "Music"}));
        QTRY_VERIFY(form->GetFilesModel()->rowCount() == 4);
        EXPECT_EQ(Names(*form->GetFilesModel()),
                  (std::vector<std::string>{"Rock", "a.mp3", "b.ogg", "Readme"}));

        ClickNode(*form, Node(*form, {"Disks (read-only)"}));
        form->TVCatalogs->setFocus();
        EXPECT_FALSE(CommentEditable(*form));
        EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
    }
    if (made == 0)
        GTEST_SKIP() << "no read-only catalog can be made here";

    auto form = Start();
    EXPECT_EQ(form->TVCatalogs->topLevelItem(0)->text(0).toStdString(), "Disks");
    ClickNode(*form, Node(*form, {"Disks"}));
    for (QAction* action : {form->ARenameCatalog, form->ACompactCatalog, form->AAddVolume})
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    form->TVCatalogs->setFocus();
    EXPECT_TRUE(CommentEditable(*form));
}
