// Photographs the properties, options, available-files, MIME-type, about,
// new-catalog, open-catalog, add-volume, export, search and wait windows, the splash, the hint
// bubble and a translucent menu over the folder of mixed files that scripts/screenshot-chrome.sh
// imports: chrome_screenshots PROGRAM-FOLDER OUTPUT-FOLDER. Each picture is taken from the screen
// itself, so a running compositor shows the translucency.
#include "app/TCatalogTreeNode.h"
#include "app/TMainForm.h"
#include "app/TalListView.h"
#include "browse/TPropertiesForm.h"
#include "browse/TalFileListModel.h"
#include "chrome/TAboutForm.h"
#include "chrome/TSplashForm.h"
#include "chrome/TWaitForm.h"
#include "options/TOptionsAvailableFilesForm.h"
#include "options/TOptionsForm.h"
#include "options/TOptionsMimeTypeForm.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <string>

namespace
{
// The output folder from the second argument. Every picture name is joined onto it, so it must be
// set before the first Shoot.
std::string g_Folder;

// Writes what and name on one line to stderr and ends the process with status 1. Any missing node,
// row or window, or a file that cannot be written, ends the whole run.
[[noreturn]] void Fail(const char* what, const char* name)
{
    std::fprintf(stderr, "%s %s\n", what, name);
    std::exit(1);
}

// Returns the first child whose column-0 text equals caption. A null parent or no match ends the
// run, so callers never get null.
QTreeWidgetItem* Child(QTreeWidgetItem* parent, const char* caption)
{
    for (int i = 0; parent != nullptr && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == QString::fromUtf8(caption))
            return parent->child(i);
    Fail("no node", caption);
}

// Looks for an exact match of name in the display text of column 0 and returns that row. A name
// that is not there ends the run.
int Row(const TalFileListModel& model, const char* name)
{
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.data(model.index(row, 0), Qt::DisplayRole).toString() == name)
            return row;
    Fail("no row", name);
}

// The screen inside the rectangle, as the compositor shows it.
void Shoot(const QRect& area, const char* name)
{
    // Waits 400 ms while processing events, so the window has had time to paint before the grab.
    QTest::qWait(400);
    // Window id 0 stands for the whole screen, so the area is taken as shown, with whatever lies
    // over or under the window.
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(
        0, area.x(), area.y(), area.width(), area.height());
    // Each picture becomes OUTPUT-FOLDER/name.png. Its path is printed to stdout once saved.
    const std::string file = g_Folder + "/" + name + ".png";
    if (!picture.save(QString::fromStdString(file)))
        Fail("cannot write", file.c_str());
    std::printf("%s\n", file.c_str());
}

void Shoot(const QWidget* window, const char* name)
{
    // frameGeometry includes the window frame, so the title bar is part of the picture.
    Shoot(window->frameGeometry(), name);
}

void WaitExposed(QWidget* window, const char* name)
{
    // A window that is not exposed in time ends the run.
    if (!QTest::qWaitForWindowExposed(window))
        Fail("not shown:", name);
}

// Runs step inside the modal window that trigger opens.
void InModal(const std::function<void()>& trigger, const std::function<void()>& step)
{
    // The timer is armed first because trigger does not return while the modal window it opens is
    // up. The step runs 300 ms later inside that window's event loop and must close the window so
    // trigger can return.
    QTimer::singleShot(300, step);
    trigger();
}

void Click(TMainForm& form, QTreeWidgetItem* node)
{
    form.TVCatalogs->setCurrentItem(node);
    // The tree's click handler is called directly after the node is made current. Focus then goes
    // back to the tree.
    form.TVCatalogsClick();
    form.TVCatalogs->setFocus();
}

void Select(TMainForm& form, const char* name)
{
    QAbstractItemView* view = form.LVFiles->GetCurrentView();
    // The row comes from GetFilesModel but is used in the current view's model, so both must list
    // the files in the same order.
    const QModelIndex index = view->model()->index(Row(*form.GetFilesModel(), name), 0);
    // Makes the file's row the only selection and the current index.
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
    // Without a window manager nothing activates the window: the focus needs it.
    QApplication::setActiveWindow(&form);
    view->setFocus();
}

void ShootProperties(TMainForm& form, const char* name)
{
    // The window is found as a child of form. Rejecting it ends the modal loop so trigger returns.
    InModal([&] { form.AProperties->trigger(); },
            [&]
            {
                auto* window = form.findChild<TPropertiesForm*>();
                Shoot(window, name);
                window->reject();
            });
}
} // namespace

int main(int argc, char** argv)
{
    // A wrong argument count exits with status 2 before any window exists.
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: chrome_screenshots PROGRAM-FOLDER OUTPUT-FOLDER\n");
        return 2;
    }
    QApplication application(argc, argv);
    g_Folder = argv[2];

    {
        // The splash lives only in this block, so it is gone before the main form is built. It is
        // shot with 20 pixels of margin on each side.
        TSplashForm splash;
        splash.show();
        WaitExposed(&splash, "splash");
        Shoot(splash.frameGeometry().adjusted(-20, -20, 20, 20), "splash");
    }

    // The program folder is passed with a separator appended.
    TMainForm form(std::string(argv[1]) + "/");
    if (form.GetTerminated())
        return 1;
    // The fixed position gives the later fixed rectangles, such as the translucent-menu area, a
    // known place.
    form.move(20, 20);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;

    // The first top-level item is the catalog. The imported folder must hold volume "Mixed" with
    // Documents, Photos and Movies, and the files README, rose and testsrc.
    QTreeWidgetItem* catalog = form.TVCatalogs->topLevelItem(0);
    Click(form, catalog);
    ShootProperties(form, "properties-catalog");
    QTreeWidgetItem* volume = Child(catalog, "Mixed");
    Click(form, volume);
    ShootProperties(form, "properties-volume");
    Click(form, Child(volume, "Documents"));
    ShootProperties(form, "properties-folder");
    Select(form, "README");
    ShootProperties(form, "properties-file-text");
    Click(form, Child(volume, "Photos"));
    Select(form, "rose");
    ShootProperties(form, "properties-file-image");
    Click(form, Child(volume, "Movies"));
    Select(form, "testsrc");
    ShootProperties(form, "properties-file-media");

    InModal([&] { form.AOptions->trigger(); },
            [&]
            {
                auto* options = form.findChild<TOptionsForm*>();
                Shoot(options, "options-general");
                options->PageControl->setCurrentIndex(1);
                Shoot(options, "options-icons");
                // This timer fires inside the available-files loop, which runs inside the options
                // loop. Each step closes its own window, so the loops unwind inner first.
                InModal([&] { options->Button7->click(); },
                        [&]
                        {
                            auto* window = options->findChild<TOptionsAvailableFilesForm*>();
                            Shoot(window, "available-files");
                            window->reject();
                        });
                options->PageControl->setCurrentIndex(2);
                const QList<QListWidgetItem*> mp3 =
                    options->LBMimeTypes->findItems("*.mp3 [audio/mpeg]", Qt::MatchExactly);
                // Without an exact mp3 item, the picture shows whatever selection the list already
                // has.
                if (!mp3.isEmpty())
                    options->LBMimeTypes->setCurrentItem(mp3.first());
                Shoot(options, "options-mime-types");
                InModal([&] { options->Button12->click(); },
                        [&]
                        {
                            auto* window = options->findChild<TOptionsMimeTypeForm*>();
                            Shoot(window, "mime-type");
                            window->reject();
                        });
                // Rejecting options last lets AOptions->trigger return.
                options->reject();
            });

    InModal([&] { form.AAbout->trigger(); },
            [&]
            {
                auto* about = form.findChild<TAboutForm*>();
                Shoot(about, "about");
                about->reject();
            });

    // The windows of the catalog and volume commands, as they open.
    const auto shootWindow = [&](QAction* action, const char* name)
    {
        InModal([&] { action->trigger(); },
                [&]
                {
                    // The window's type is not looked up; the modal widget on top at that moment
                    // is shot and closed.
                    QWidget* window = QApplication::activeModalWidget();
                    if (window == nullptr)
                        Fail("no window for", name);
                    Shoot(window, name);
                    window->close();
                });
    };
    // The catalog is current for the new, open and add-volume commands, and the volume for export.
    Click(form, catalog);
    shootWindow(form.ANewCatalog, "new-catalog");
    shootWindow(form.AOpenCatalog, "open-catalog");
    shootWindow(form.AAddVolume, "add-volume");
    Click(form, volume);
    shootWindow(form.AExport, "export");
    // The search window is not modal, so trigger returns. Every visible top-level widget named
    // TSearchForm is then shot and closed.
    form.ASearch->trigger();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "TSearchForm" && window->isVisible())
        {
            WaitExposed(window, "search window");
            Shoot(window, "search");
            window->close();
        }

    // The hint bubble: the pointer rests on a file of the list.
    Click(form, Child(volume, "Photos"));
    QAbstractItemView* view = form.LVFiles->GetCurrentView();
    const QModelIndex rose = view->model()->index(Row(*form.GetFilesModel(), "rose"), 0);
    const QPoint over = view->viewport()->mapToGlobal(view->visualRect(rose).center());
    QApplication::setActiveWindow(&form); // hints show over the active window only
    QCursor::setPos(over);
    // The real cursor is moved, and QTest also sends the move event to the viewport.
    QTest::mouseMove(view->viewport(), view->viewport()->mapFromGlobal(over));
    // Waits 1.5 s for the hint to appear.
    QTest::qWait(1500);
    // The area starts 160 px left of and 120 px above the pointer: a pointer at (400, 300) gives a
    // 560x380 area from (240, 180).
    Shoot(QRect(over - QPoint(160, 120), QSize(560, 380)), "hint-bubble");
    // The pointer moves off the form so the hint is gone before the menu picture.
    QCursor::setPos(form.frameGeometry().bottomRight() + QPoint(50, 50));
    QTest::qWait(300);

    // A translucent menu over the tree and the list.
    QMenu* file = form.MMFile;
    // popup opens the File menu below its menu-bar entry without blocking, unlike exec.
    file->popup(form.menuBar()->mapToGlobal(
        form.menuBar()->actionGeometry(file->menuAction()).bottomLeft()));
    WaitExposed(file, "menu");
    // The area starts at the form's top-left, which is (20, 20) after the earlier move.
    Shoot(QRect(form.frameGeometry().topLeft(), QSize(420, 460)), "translucent-menu");
    file->close();

    TWaitForm wait(&form);
    // The show-timer handler is called directly. The window is then shot with 30 px of margin and
    // hidden before the program exits.
    wait.TimerShowTimer();
    WaitExposed(&wait, "wait window");
    Shoot(wait.frameGeometry().adjusted(-30, -30, 30, 30), "wait");
    wait.HideWaitWindow();
    return 0;
}
