/*
 * Checks the lookup of an icon id and a media type by file extension in a fresh copy of the master
 * database, after the extension is trimmed and lower-cased. MessageRecorder collects any message
 * shown during a test, so tests can require none or inspect the error a failed query shows. The
 * fallbacks seen here are icon 7 and "Unknown" for an unknown or empty extension, and icon 0 when
 * the query itself fails.
 */
#include "core/MimeLookup.h"

#include "storage/TalSQLiteDatabase.h"
#include "tests/support/MasterDatabase.h"
#include "tests/support/MessageRecorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
class MimeLookupTest : public ::testing::Test
{
  protected:
    // Each test opens its own copy, so the table dropped in one test does not affect the others.
    void SetUp() override { _m_Master.Open(CopyMasterDatabase(_m_Dir).c_str()); }

    TempDir _m_Dir;
    TalSQLiteDatabase _m_Master{3, 1000};
    MessageRecorder _m_Messages;
};
} // namespace

TEST_F(MimeLookupTest, ExtensionsAreTrimmedAndLowerCased)
{
    const std::int32_t jpg = IconIdOfExtension(&_m_Master, "jpg");
    // Known extensions get ids from 8 up, above the fallback 7 used below.
    EXPECT_GE(jpg, 8);
    EXPECT_EQ(IconIdOfExtension(&_m_Master, "  JPG\t"), jpg);
    EXPECT_EQ(MediaTypeOfExtension(&_m_Master, " JPG "), "image/jpeg");
    EXPECT_EQ(MediaTypeOfExtension(&_m_Master, "pdf"), "application/pdf");
    // Lower-casing covers non-ASCII letters when the text is valid UTF-8.
    EXPECT_EQ(NormalizeExtension(" ÉTÉ "), "été");
    EXPECT_EQ(NormalizeExtension("A\xe9Z"), "a\xe9z"); // not UTF-8: only ASCII folds
    EXPECT_TRUE(_m_Messages.Messages.empty());
}

TEST_F(MimeLookupTest, UnknownAndEmptyExtensions)
{
    EXPECT_EQ(IconIdOfExtension(&_m_Master, "nosuchext"), 7);
    EXPECT_EQ(MediaTypeOfExtension(&_m_Master, "nosuchext"), "Unknown");
    // A quote in the extension is data, not statement text.
    EXPECT_EQ(IconIdOfExtension(&_m_Master, "x' or '1'='1"), 7);
    // Empty: answered without a query, so even a closed connection is fine.
    _m_Master.Close();
    EXPECT_EQ(IconIdOfExtension(&_m_Master, ""), 7);
    EXPECT_EQ(IconIdOfExtension(&_m_Master, "   "), 7);
    EXPECT_EQ(MediaTypeOfExtension(&_m_Master, ""), "Unknown");
    EXPECT_TRUE(_m_Messages.Messages.empty());
}

TEST_F(MimeLookupTest, DatabaseFailureIsShownAndFallsBack)
{
    // RunSQL drops the table through the file, outside the open connection. Each of the two
    // lookups then shows one error naming the TalSQLiteQuery method that failed.
    RunSQL(_m_Master.GetFileName(), "drop table MimeTypes;");
    EXPECT_EQ(IconIdOfExtension(&_m_Master, "jpg"), 0);
    EXPECT_EQ(MediaTypeOfExtension(&_m_Master, "jpg"), "Unknown");
    ASSERT_EQ(_m_Messages.Messages.size(), 2u);
    EXPECT_EQ(_m_Messages.Messages[0].title, "ERROR");
    EXPECT_THAT(_m_Messages.Messages[0].text,
                ::testing::MatchesRegex(R"(\[TalSQLiteQuery::\w+\] no such table: MimeTypes)"));
}

TEST_F(MimeLookupTest, GeneratedTableCoversTheDescribedKinds)
{
    // Every extension of the ten lists has a row, with an icon from the theme.
    for (const char* ext : {"jpg", "png", "mp3", "mkv", "exe", "dll", "html", "txt", "zip", "rar",
                            "pdf", "iso", "tar", "gz", "bz2", "tgz", "tbz2", "md", "log"})
    {
        SCOPED_TRACE(ext);
        EXPECT_NE(MediaTypeOfExtension(&_m_Master, ext), "Unknown");
        EXPECT_GE(IconIdOfExtension(&_m_Master, ext), 8);
    }
}
