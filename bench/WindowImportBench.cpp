// One import through the add-volume window, as bench/window_vs_cli.sh times
// it against quarnel-cli: the window shown (offscreen or on a display), every
// box of the options unchecked as --no-descriptions leaves them, the folder
// typed into the path box, "Start" clicked. Prints the import's seconds from
// the click to its end; the longest time the window's events waited during
// the walk (a timer asks every 5 ms: a click on "Stop" waits as long), in
// milliseconds; and the time from the last event pass to the end (the totals
// and the commit, when "Stop" has nothing left to stop), in milliseconds.
//
// usage: bench_window_import CATALOG FOLDER NAME
#include "import/TAddVolumeForm.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: bench_window_import CATALOG FOLDER NAME\n");
        return 2;
    }
    QApplication application(argc, argv);
    try
    {
        // Single-threaded SQLite, as the desktop program's first connection (its
        // master database) sets the library up.
        TalSQLiteDatabase catalog(TalSQLiteDatabase::SingleThread,
                                  TalSQLiteDatabase::DefaultBusyTimeout);
        catalog.Open(argv[1]);
        TAddVolumeForm form;
        form.SetCatalogDatabase(&catalog);
        form.RefreshDrives();
        for (QCheckBox* box : form.findChildren<QCheckBox*>())
            box->setChecked(false);
        form.show();
        form.EPath->setText(QString::fromLocal8Bit(argv[2]));
        if (!form.EPathEnter())
            return 1;
        form.EVolumeName->setText(QString::fromLocal8Bit(argv[3]));

        QElapsedTimer sinceTick;
        qint64 longestWait = 0;
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout,
                         [&] { longestWait = std::max(longestWait, sinceTick.restart()); });
        QElapsedTimer import;
        QTimer::singleShot(0,
                           [&]
                           {
                               sinceTick.start();
                               tick.start();
                               import.start();
                               form.BStart->click();
                               tick.stop();
                               std::printf("%.3f %lld %lld\n", import.elapsed() / 1000.0,
                                           static_cast<long long>(longestWait),
                                           static_cast<long long>(sinceTick.elapsed()));
                               application.exit(form.GetVolumeCreated() ? 0 : 1);
                           });
        return application.exec();
    }
    catch (const TalException& error)
    {
        std::fprintf(stderr, "%s\n", error.GetMessage());
        return 1;
    }
}
