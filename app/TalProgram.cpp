/*
 * Runs the program once the application object exists. It blanks the cursor, installs screen
 * fitting and shows the splash for a fixed time. It then creates the main window and the dialogs
 * it uses, recording them in a TApplicationForms. The main window receives that struct before it
 * is filled in. Any std::exception thrown during the run, the message loop included, becomes an
 * error message and exit code 1.
 */
#include "app/TalProgram.h"

#include "app/TApplicationForms.h"
#include "app/TMainForm.h"
#include "app/TNewCatalogForm.h"
#include "app/TOpenCatalogForm.h"
#include "browse/TPropertiesForm.h"
#include "chrome/TAboutForm.h"
#include "chrome/TOptionsRenameForm.h"
#include "chrome/TSplashForm.h"
#include "chrome/TWaitForm.h"
#include "core/TalScreenFit.h"
#include "export/TExportForm.h"
#include "import/TAddVolumeForm.h"
#include "options/TOptionsAvailableFilesForm.h"
#include "options/TOptionsForm.h"
#include "options/TOptionsMimeTypeForm.h"
#include "platform/TalMessageSink.h"
#include "search/TSearchForm.h"

#include <QApplication>
#include <QScreen>
#include <QThread>
#include <exception>
#include <memory>

namespace
{
int Run(QApplication& application, const std::string& programPath, int splashMilliseconds,
        const std::vector<std::string>& documents)
{
    // No application display name: the X11 platform appends it to every window
    // title ("ERROR — Quarnel v1.08"), and boxes are titled exactly as given.
    QApplication::setOverrideCursor(Qt::BlankCursor);
    // Large scale factors and small screens: no window opens past the screen's edge.
    TalScreenFit::Install(&application);

    auto splash = std::make_unique<TSplashForm>();
    splash->show();
    // The repaint and processEvents draw the splash before the sleep, since no events are handled
    // while the thread sleeps.
    splash->repaint();
    QApplication::processEvents();
    // The splash stays up for its time; the windows are created after it.
    QThread::msleep(static_cast<unsigned long>(splashMilliseconds > 0 ? splashMilliseconds : 0));

    TApplicationForms forms;
    auto mainForm = std::make_unique<TMainForm>(programPath, &forms);
    // The dialogs take the main window as their parent, so Qt deletes them along with it when
    // mainForm goes out of scope.
    forms.WaitForm = new TWaitForm(mainForm.get());
    forms.AddVolumeForm = new TAddVolumeForm(mainForm.get());
    forms.ExportForm = new TExportForm(mainForm.get());
    forms.OpenCatalogForm = new TOpenCatalogForm(mainForm.get());
    forms.NewCatalogForm = new TNewCatalogForm(mainForm.get());
    forms.PropertiesForm = new TPropertiesForm(mainForm.get());
    forms.SearchForm = new TSearchForm(mainForm.get());
    forms.OptionsForm = new TOptionsForm(mainForm.get());
    forms.OptionsAvailableFilesForm = new TOptionsAvailableFilesForm(mainForm.get());
    forms.OptionsMimeTypeForm = new TOptionsMimeTypeForm(mainForm.get());
    forms.AboutForm = new TAboutForm(mainForm.get());
    forms.OptionsRenameForm = new TOptionsRenameForm(mainForm.get());

    // The cursor returns and the splash closes before the terminated check, so neither outlives a
    // failed start-up.
    QApplication::restoreOverrideCursor();
    splash.reset();
    if (mainForm->GetTerminated())
        return 1;
    // Centres the window on the primary screen's available area; without a primary screen, it
    // stays where it was placed.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        mainForm->move(screen->availableGeometry().center() - mainForm->rect().center());
    mainForm->show();
    // Documents open only after show, in command-line order.
    for (const std::string& document : documents)
        mainForm->OpenCatalogDocument(document);
    return application.exec();
}
} // namespace

int RunQuarnel(QApplication& application, const std::string& programPath, int splashMilliseconds,
               const std::vector<std::string>& documents)
{
    try
    {
        return Run(application, programPath, splashMilliseconds, documents);
    }
    catch (const std::exception& error)
    {
        // Override cursors stack, so they are popped until none is left; otherwise the error box
        // would show under the blank cursor.
        while (QApplication::overrideCursor() != nullptr)
            QApplication::restoreOverrideCursor();
        TalMessageSink::ShowError(error.what());
        return 1;
    }
}
