/*
 * Drives the main window's Export command from a selected volume, a folder in the tree and a
 * folder clicked in the file list, and checks the XML written and the options stored afterwards.
 * RunExport queues its steps on a zero-delay timer before triggering the action, because the
 * trigger only returns once the export window has been worked and closed. The steps run inside
 * that window's event loop, and RunExport clicks Close after them. The file name typed on the
 * first export is expected back in the later ones and in the master Configuration table once the
 * main window closes.
 */
#include "app/TCatalogTreeNode.h"
#include "app/TalListView.h"
#include "export/TExportForm.h"
#include "tests/app/BrowseWindow.h"
#include "tests/support/SQLiteFile.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <iterator>

namespace
{
// Triggers "Export" and works the window from inside its event loop.
void RunExport(TMainForm& form, const std::function<void(TExportForm&)>& steps)
{
    // Set only once the callback has found the visible window, so it stays false when a callback
    // assertion fails first.
    bool seen = false;
    // Queued before the trigger, so it fires from the loop the export window runs and finds that
    // window already open.
    QTimer::singleShot(0, &form,
                       [&]
                       {
                           // findChild searches the form's children, so the export window has to
                           // be parented to the form.
                           auto* window = form.findChild<TExportForm*>();
                           ASSERT_NE(window, nullptr);
                           ASSERT_TRUE(window->isVisible());
                           seen = true;
                           steps(*window);
                           // Closing ends the window's loop and lets trigger() below return.
                           QTest::mouseClick(window->BClose, Qt::LeftButton);
                       });
    ASSERT_TRUE(form.AExport->isEnabled());
    form.AExport->trigger();
    EXPECT_TRUE(seen) << "the window did not open";
}

void ClickRow(QAbstractItemView* view, int row)
{
    // visualRect is given in viewport coordinates, so the click goes to the viewport at the centre
    // of the row's first cell.
    const QModelIndex index = view->model()->index(row, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}
} // namespace

TEST_F(BrowseWindowTest, ExportTheSelectedVolumeOrFolder)
{
    auto form = Start();
    Click(*form, Node(*form, {"Disks"}));
    // Called after each click so that the enabled state of AExport matches the new node.
    form->UpdateActionStates(form->TVCatalogs);
    EXPECT_FALSE(form->AExport->isEnabled()) << "a catalog is no export root";

    Click(*form, Node(*form, {"Disks", "Disk"}));
    form->UpdateActionStates(form->TVCatalogs);
    const std::string file = dir.File("disk.xml");
    RunExport(*form,
              [&](TExportForm& window)
              {
                  EXPECT_EQ(window.GetContext().volumeId, sample->disk);
                  // A volume node gives the volume's id and folder 0.
                  EXPECT_EQ(window.GetContext().folderId, 0);
                  QTest::mouseClick(window.RBXml, Qt::LeftButton);
                  QTest::keyClicks(window.EFileName, QString::fromStdString(file));
                  QTest::mouseClick(window.BExport, Qt::LeftButton);
              });
    std::string written;
    {
        std::ifstream in(file, std::ios::binary);
        written.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The report title names both the catalog and the volume.
    EXPECT_NE(written.find("<REPORT Title=\"Catalog: Disks, Volume: Disk\">"), std::string::npos);
    EXPECT_NE(written.find("<NAME>Rock</NAME>"), std::string::npos);

    Click(*form, Node(*form, {"Disks", "Disk", "Music"}));
    form->UpdateActionStates(form->TVCatalogs);
    RunExport(*form,
              [&](TExportForm& window)
              {
                  EXPECT_EQ(window.GetContext().folderId, sample->music);
                  // The file name typed on the previous export is still in the field.
                  EXPECT_EQ(window.EFileName->text().toStdString(), file) << "kept";
              });

    // From the list: the folder clicked there, not the tree's node.
    ClickRow(form->LVFiles->GetCurrentView(), 0); // Rock
    RunExport(*form,
              [&](TExportForm& window) { EXPECT_EQ(window.GetContext().folderId, sample->rock); });
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());

    // The options chosen in the window are stored when the main window closes.
    form->close();
    // The options are kept as one comma-separated Key=Value text, so the test looks for a
    // substring.
    EXPECT_NE(ReadRow(master, "select Value from Configuration where Key = 'ExportOptions'")
                  .find("ExportAs=Xml,FileName=" + file),
              std::string::npos);
}
