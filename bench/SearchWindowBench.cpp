// Fills the search window (offscreen unless QT_QPA_PLATFORM says otherwise)
// with the results of one search: the time from the click to the last row in
// the list, the rows and the peak resident memory of the whole process.
// bench/search_window_vs_cli.sh times quarnel-cli search against it.
// With QUARNEL_SEARCH_SHOT=NAME it also saves NAME-running.png while rows
// arrive and NAME-done.png at the end (run under Xvfb to see what a person sees).
// usage: bench_search_window CATALOG PATTERN [--folders]
#include "search/TSearchForm.h"
#include "search/TalSearchResultModel.h"
#include "storage/TalSQLiteDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

int main(int argc, char** argv)
{
    if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "--folders") == 0))
    {
        std::fprintf(stderr, "usage: bench_search_window CATALOG PATTERN [--folders]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Single-threaded SQLite, as the desktop program's first connection (its
    // master database) sets the library up.
    TalSQLiteDatabase setup(TalSQLiteDatabase::SingleThread, TalSQLiteDatabase::DefaultBusyTimeout);
    setup.Open(argv[1]);

    TSearchForm form;
    TSearchForm::Context context;
    const QIcon file = application.style()->standardIcon(QStyle::SP_FileIcon);
    context.icon = [&file](int) { return file; };
    context.dateTimeFormat = "yyyy-mm-dd hh:nn:ss";
    TSearchForm::Scope scope;
    scope.catalogPath = argv[1];
    scope.catalogName = "Bench";
    form.OpenSearch(context, scope);
    form.EName->setText(argv[2]);
    form.CBSearchOnlyForFiles->setChecked(argc != 4);
    QApplication::processEvents();

    const QString shot = qEnvironmentVariable("QUARNEL_SEARCH_SHOT");
    bool shotTaken = false;
    if (!shot.isEmpty())
        QObject::connect(form.ResultModel(), &QAbstractItemModel::rowsInserted, &form,
                         [&]
                         {
                             if (shotTaken || form.ResultModel()->rowCount() < 30000)
                                 return;
                             shotTaken = true;
                             QApplication::processEvents();
                             form.grab().save(shot + "-running.png");
                         });

    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    QElapsedTimer clock;
    clock.start();
    form.BSearch->click(); // returns when the search has ended
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;

    if (!shot.isEmpty())
        form.grab().save(shot + "-done.png");

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto cpu = [](const rusage& u)
    {
        return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    std::printf("rows %d seconds %.3f maxrss_mb %.1f cpu_s %.3f status \"%s\"\n",
                form.ResultModel()->rowCount(), seconds,
                static_cast<double>(usage.ru_maxrss) / 1024.0, cpu(usage) - cpu(before),
                form.SBSearch->currentMessage().toUtf8().constData());
    return form.ResultModel()->rowCount() > 0 ? 0 : 1;
}
