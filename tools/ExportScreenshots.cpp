// Photographs the export window over the catalog that scripts/screenshot-export.sh
// imports: export_screenshots CATALOG VOLUME-ID MASTER OUTPUT-FOLDER. One
// picture per open option group, one while an export runs (Stop enabled).
#include "chrome/TalDesktopColourScheme.h"
#include "chrome/TalTheme.h"
#include "core/TalSettings.h"
#include "export/TExportForm.h"
#include "storage/TalSQLiteDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <string>

namespace
{
// Pending events are processed first, so the grab shows the window after its latest changes. Each
// saved path goes to standard output; a failed save is reported on standard error and doesn't
// change the exit status.
void Save(QWidget& window, const std::string& file)
{
    QApplication::processEvents();
    if (!window.grab().save(QString::fromStdString(file)))
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
    else
        std::printf("%s\n", file.c_str());
}
} // namespace

int main(int argc, char** argv)
{
    // Wrong argument count gives status 2, before any Qt object exists.
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: export_screenshots CATALOG VOLUME-ID MASTER OUTPUT-FOLDER\n");
        return 2;
    }
    QApplication application(argc, argv);
    TalSQLiteDatabase catalog(TalSQLiteDatabase::LeaveThreadingAsIs, 60000);
    catalog.Open(argv[1]);
    TalSQLiteDatabase master(TalSQLiteDatabase::LeaveThreadingAsIs, 60000);
    master.Open(argv[3]);
    const std::string out = argv[4];
    // The colours the program's own setting names, as the main window applies them.
    TalDesktopColourScheme desktop({}, {});
    TalTheme theme(&desktop);
    theme.SetChoice(TalTheme::ChoiceOf(TalSettings(&master).ReadString(TalTheme::SettingKey))
                        .value_or(TalTheme::Choice::Light));

    TExportForm form;
    TExportForm::Context context;
    context.masterDatabase = &master;
    context.catalogDatabase = &catalog;
    // std::stoi throws when the volume id isn't a number, and nothing here catches it.
    context.volumeId = std::stoi(argv[2]);
    context.folderId = 0;
    context.dateTimeFormat = "yyyy'.'mm'.'dd hh':'nn':'ss";
    form.SetContext(context);
    form.LoadExportOptions();
    form.show();
    // Typing waits until the window is exposed, so the key clicks reach a shown window; the typed
    // name makes the export write into the output folder.
    QTest::qWaitForWindowExposed(&form);
    QTest::keyClicks(form.EFileName, QString::fromStdString(out + "/window-export.xml"));
    const char* const names[] = {"common", "csv", "html", "xml"};
    // Each of the four group headers is clicked in turn, and the picture is named by the same
    // index in names.
    for (std::size_t i = 0; i < 4; ++i)
    {
        QTest::mouseClick(form.GroupHeaders[i], Qt::LeftButton);
        Save(form, out + "/window-" + names[i] + ".png");
    }
    QTest::mouseClick(form.RBXml, Qt::LeftButton);
    // The save is queued for the next pass of the event loop, so it runs only once events are
    // processed after the Export click, which the header describes as the picture taken while the
    // export runs.
    QTimer::singleShot(0, &form, [&] { Save(form, out + "/window-exporting.png"); });
    QTest::mouseClick(form.BExport, Qt::LeftButton);
    // Taken after the click returns, showing the window once the export has finished.
    Save(form, out + "/window-done.png");
    return 0;
}
