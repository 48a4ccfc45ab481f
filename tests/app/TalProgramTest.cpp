/*
 * Runs RunQuarnel against a temporary folder holding a copy of the master database. A timer polled
 * inside the message loop records the dialogs the main window owns and whether an override cursor
 * is still set, then closes that window so the loop ends. The first test expects exit code 0, no
 * recorded message, and one hidden dialog of each expected class in a fixed order. The second test
 * starts without a database and expects exit code 1, exactly one error message, the cursor
 * restored and no visible top-level window.
 */
#include "app/TalProgram.h"

#include "app/TMainForm.h"
#include "app/TNewCatalogForm.h"
#include "app/TOpenCatalogForm.h"
#include "browse/TPropertiesForm.h"
#include "chrome/TAboutForm.h"
#include "chrome/TOptionsRenameForm.h"
#include "chrome/TWaitForm.h"
#include "export/TExportForm.h"
#include "import/TAddVolumeForm.h"
#include "options/TOptionsAvailableFilesForm.h"
#include "options/TOptionsForm.h"
#include "options/TOptionsMimeTypeForm.h"
#include "search/TSearchForm.h"
#include "tests/support/MasterDatabase.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/QtApplication.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{
// The window class of a dialog, whether or not its class declares Q_OBJECT.
std::string ClassOf(QDialog* dialog)
{
    // dynamic_cast works from RTTI, not the meta-object, so a dialog class without Q_OBJECT is
    // still named here. The className() fallback would give the name of its nearest Q_OBJECT
    // ancestor instead.
    if (dynamic_cast<TWaitForm*>(dialog))
        return "TWaitForm";
    if (dynamic_cast<TAddVolumeForm*>(dialog))
        return "TAddVolumeForm";
    if (dynamic_cast<TExportForm*>(dialog))
        return "TExportForm";
    if (dynamic_cast<TOpenCatalogForm*>(dialog))
        return "TOpenCatalogForm";
    if (dynamic_cast<TNewCatalogForm*>(dialog))
        return "TNewCatalogForm";
    if (dynamic_cast<TPropertiesForm*>(dialog))
        return "TPropertiesForm";
    if (dynamic_cast<TSearchForm*>(dialog))
        return "TSearchForm";
    if (dynamic_cast<TOptionsForm*>(dialog))
        return "TOptionsForm";
    if (dynamic_cast<TOptionsAvailableFilesForm*>(dialog))
        return "TOptionsAvailableFilesForm";
    if (dynamic_cast<TOptionsMimeTypeForm*>(dialog))
        return "TOptionsMimeTypeForm";
    if (dynamic_cast<TAboutForm*>(dialog))
        return "TAboutForm";
    if (dynamic_cast<TOptionsRenameForm*>(dialog))
        return "TOptionsRenameForm";
    return dialog->metaObject()->className();
}
} // namespace

TEST(TalProgram, CreatesTheWindowsInOrderAndRunsUntilTheMainWindowCloses)
{
    EnsureApplication();
    TempDir dir;
    CopyMasterDatabase(dir);
    MessageRecorder messages;
    std::vector<std::string> dialogs;
    bool mainShown = false;
    // Starts true, as mainShown starts false, so a probe that never fires fails both expectations
    // below rather than passing silently.
    bool cursorHidden = true;
    // Looks for the main window once the message loop runs (the splash pumps events before).
    QTimer probe;
    // Polls every 10 ms. The probe stops itself the first time it finds a visible TMainForm, so
    // the dialogs are recorded only once.
    probe.setInterval(10);
    QObject::connect(
        &probe, &QTimer::timeout,
        [&]
        {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* main = qobject_cast<TMainForm*>(widget);
                    main != nullptr && main->isVisible())
                {
                    probe.stop();
                    mainShown = main->isVisible();
                    // Only direct children are taken. A visible dialog gets " shown" appended,
                    // which makes the comparison with the plain class names below fail.
                    for (QDialog* dialog : main->findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
                        dialogs.push_back(ClassOf(dialog) + (dialog->isVisible() ? " shown" : ""));
                    // If the override cursor is still set once the main window is visible,
                    // cursorHidden becomes true and EXPECT_FALSE(cursorHidden) fails.
                    cursorHidden = QApplication::overrideCursor() != nullptr;
                    // Closing the main window is what makes RunQuarnel return, here with the 0 the
                    // test expects.
                    main->close();
                }
        });
    probe.start();
    // Should the window never appear, end the loop rather than hang.
    QTimer::singleShot(20000, qApp, [] { QApplication::exit(99); });
    EXPECT_EQ(RunQuarnel(*qApp, dir.Path().string() + "/", 0), 0);
    EXPECT_TRUE(mainShown);
    EXPECT_FALSE(cursorHidden);
    EXPECT_TRUE(messages.Messages.empty());
    const std::vector<std::string> order = {"TWaitForm",
                                            "TAddVolumeForm",
                                            "TExportForm",
                                            "TOpenCatalogForm",
                                            "TNewCatalogForm",
                                            "TPropertiesForm",
                                            "TSearchForm",
                                            "TOptionsForm",
                                            "TOptionsAvailableFilesForm",
                                            "TOptionsMimeTypeForm",
                                            "TAboutForm",
                                            "TOptionsRenameForm"};
    EXPECT_EQ(dialogs, order);
}

TEST(TalProgram, FailedStartEndsWithoutTheMainWindow)
{
    EnsureApplication();
    TempDir dir; // no master.db3
    MessageRecorder messages;
    // Without master.db3 the start fails: exit code 1 and exactly one message, the database open
    // error.
    EXPECT_EQ(RunQuarnel(*qApp, dir.Path().string() + "/", 0), 1);
    ASSERT_EQ(messages.Messages.size(), 1u);
    EXPECT_EQ(messages.Messages[0].text, "[TalSQLiteDatabase::Open] unable to open database file");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The object name of any window left visible is printed so the failure says which one it is.
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible()) << widget->objectName().toStdString();
}
