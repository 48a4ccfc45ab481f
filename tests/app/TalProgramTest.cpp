#include "app/TMainForm.h"
#include "app/TalProgram.h"
#include "tests/app/MasterDatabase.h"
#include "tests/app/QtApplication.h"
#include "tests/support/MessageRecorder.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

TEST(TalProgram, CreatesTheWindowsInOrderAndRunsUntilTheMainWindowCloses)
{
    EnsureApplication();
    TempDir dir;
    CopyMasterDatabase(dir);
    MessageRecorder messages;
    std::vector<std::string> dialogs;
    bool mainShown = false;
    bool cursorHidden = true;
    // Looks for the main window once the message loop runs (the splash pumps events before).
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<TMainForm*>(widget); main != nullptr && main->isVisible())
            {
                probe.stop();
                mainShown = main->isVisible();
                for (QDialog* dialog : main->findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
                {
                    dialogs.push_back(std::string(dialog->metaObject()->className()) +
                                      (dialog->isVisible() ? " shown" : ""));
                }
                cursorHidden = QApplication::overrideCursor() != nullptr;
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
    const std::vector<std::string> order = {
        "TWaitForm",      "TAddVolumeForm", "TExportForm",     "TOpenCatalogForm",
        "TNewCatalogForm", "TPropertiesForm", "TSearchForm",    "TOptionsForm",
        "TOptionsAvailableFilesForm", "TOptionsMimeTypeForm", "TAboutForm", "TOptionsRenameForm"};
    EXPECT_EQ(dialogs, order);
}

TEST(TalProgram, FailedStartEndsWithoutTheMainWindow)
{
    EnsureApplication();
    TempDir dir; // no master.db3
    MessageRecorder messages;
    EXPECT_EQ(RunQuarnel(*qApp, dir.Path().string() + "/", 0), 1);
    ASSERT_EQ(messages.Messages.size(), 1u);
    EXPECT_EQ(messages.Messages[0].text, "[TalSQLiteDatabase::Open] unable to open database file");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible()) << widget->objectName().toStdString();
}
