/*
 * Checks that ProcessMessagesRoutine, set as a database's progress routine, lets queued Qt events
 * run during a long statement without cutting it short. It returns 0 before a QCoreApplication
 * exists, so that call must come first. Afterwards a zero-delay timer is queued and a recursive
 * count to 20000 is run.
 */
#include "core/ProcessMessages.h"

#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"
#include "tests/support/SQLiteFile.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

TEST(ProcessMessages, PendingEventsRunWhileAStatementGoesOn)
{
    EXPECT_EQ(ProcessMessagesRoutine(), 0); // no application object: nothing to do

    int argc = 1;
    char name[] = "app_logic_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    int delivered = 0;
    QTimer::singleShot(0, &application, [&] { ++delivered; });

    TempDir dir;
    TalSQLiteDatabase database(3, 1000);
    database.Open(MakeSQLiteFile(dir, "x.db3", "create table T(x);").c_str());
    database.SetProgressRoutine(10, ProcessMessagesRoutine);
    TalSQLiteQuery query(&database);
    query.AddSQL("with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000)");
    query.AddSQL("select count(*) as Total from n");
    query.Open();
    // The routine let the timer fire and never interrupted the statement.
    EXPECT_EQ(query.GetFieldAsInteger("Total"), 20000);
    EXPECT_EQ(delivered, 1);
}
