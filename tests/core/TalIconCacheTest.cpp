#include "core/TalIconCache.h"

#include "storage/TalSQLiteDatabase.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>

TEST(TalIconCache, RemembersEachExtensionForTheRun)
{
    TempDir dir;
    const std::string master = dir.File("master.db3");
    std::filesystem::copy_file(QUARNEL_MASTER_TEMPLATE, master);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(master.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "delete from MimeTypes where Ext = 'qqq';"
                 "insert into MimeTypes (Ext, MediaType, IconId) values ('qqq', 'x/q', 9)",
                 nullptr, nullptr, nullptr);

    TalSQLiteDatabase database(0, 60000);
    database.Open(master.c_str());
    TalIconCache cache(&database);
    EXPECT_EQ(cache.IconOf("qqq"), 9);
    EXPECT_EQ(cache.IconOf(""), 7);
    EXPECT_EQ(cache.IconOf("no-such-ext"), 7);
    // A change after the first lookup is not seen during the run.
    sqlite3_exec(db, "update MimeTypes set IconId = 10 where Ext = 'qqq'", nullptr, nullptr,
                 nullptr);
    EXPECT_EQ(cache.IconOf("qqq"), 9);
    // Blanks and case do not matter, as in the lookup itself.
    EXPECT_EQ(cache.IconOf(" QQQ "), 9);
    sqlite3_close(db);

    // A failing lookup shows its message, gives 0 and is tried again next time.
    MessageRecorder messages;
    database.Close();
    EXPECT_EQ(cache.IconOf("zzz"), 0);
    EXPECT_EQ(cache.IconOf("zzz"), 0);
    EXPECT_EQ(messages.Messages.size(), 2u);
}
