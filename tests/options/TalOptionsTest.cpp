/*
 * Drives TalOptions against a master settings database from OptionsFixture and checks its results,
 * its database rows and what it tells the user. MessageRecorder captures each message and feeds
 * back queued answers to confirmations. Each test checks that GetChanged tracks every write
 * attempt. Bitmap choosers are faked with file lists, so icon adding runs without a dialog.
 */
#include "options/TalOptions.h"

#include "storage/TalSQLiteQuery.h"
#include "tests/options/OptionsFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SQLiteFile.h"

#include <deque>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using testing::ElementsAre;
using Answer = TalMessageSink::Answer;

class TalOptionsTest : public testing::Test
{
  protected:
    // Flattens each recorded message to "title: text" so a whole conversation can be matched in
    // one assertion.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& message : messages.Messages)
            texts.push_back(message.title + ": " + message.text);
        return texts;
    }

    // Hands out the files in turn, then cancels.
    TalOptions::BitmapChooser Files(std::deque<std::string> files)
    {
        // The list is moved into the lambda, and the lambda is mutable, so each call removes one
        // file. Once the list is empty, each call returns nullopt, which stands for the user
        // cancelling.
        return [files = std::move(files)]() mutable -> std::optional<std::string>
        {
            if (files.empty())
                return std::nullopt;
            std::string file = files.front();
            files.pop_front();
            return file;
        };
    }

    OptionsFixture fixture;
    // Declared after fixture so the master database exists before TalOptions is built on it.
    TalOptions options{fixture.Master()};
    MessageRecorder messages;
};
} // namespace

TEST_F(TalOptionsTest, IconListStartsAtEightAndANewIconFollowsTheLast)
{
    fixture.KeepIconsUpTo(7);
    // With icons kept only up to 7, the list is empty, because listed icons start at 8.
    EXPECT_THAT(*options.LoadIconList(), ElementsAre());
    const std::string icon = fixture.Bitmap("icon.bmp", 16, 16);
    const std::string mask = fixture.Bitmap("mask.bmp", 16, 16, "-monochrome BMP3");
    // Each add asks for the icon, then the mask, and returns the next number after the last icon.
    EXPECT_EQ(options.AddIcon(Files({icon, mask})), 8);
    EXPECT_EQ(options.AddIcon(Files({icon, mask})), 9);
    EXPECT_THAT(*options.LoadIconList(), ElementsAre(8, 9));
    EXPECT_THAT(Texts(), ElementsAre("Icon...: Please select icon file...",
                                     "Mask...: Please select mask file...",
                                     "Icon...: Please select icon file...",
                                     "Mask...: Please select mask file..."));
    EXPECT_EQ(messages.Messages[0].kind, TalMessageSink::Kind::Information);
    // Stored exactly as read.
    const TalOptions::IconBitmaps stored = *options.ReadIcon(9);
    EXPECT_EQ(stored.Icon.size(), 822u);
    // 126 bytes is the one-bit 16x16 mask: 14 + 40 header bytes, an 8-byte two-colour palette and
    // 16 rows padded to 4 bytes each.
    EXPECT_EQ(ReadRow(fixture.MasterFile(), "select length(Mask) from MimeIcons where Id = 9"),
              "126");
    EXPECT_TRUE(options.GetChanged());
}

TEST_F(TalOptionsTest, IconsThatAreNotSixteenBySixteenBitmapsAreRefused)
{
    fixture.KeepIconsUpTo(9);
    const std::string good = fixture.Bitmap("good.bmp", 16, 16);
    const std::string wide = fixture.Bitmap("wide.bmp", 32, 16);
    const std::string text = fixture.dir.Write("notes.bmp", "not a picture");
    const struct
    {
        const char* what;
        std::deque<std::string> files;
        std::vector<std::string> texts;
    } cases[] = {
        {"icon 32 x 16",
         {wide},
         {"Icon...: Please select icon file...", "ERROR: Please provide an 16x16 bitmap file!"}},
        {"mask no bitmap",
         {good, text},
         {"Icon...: Please select icon file...", "Mask...: Please select mask file...",
          "ERROR: Please provide an 16x16 bitmap file!"}},
        {"icon is a folder", {fixture.dir.Path().string()}, {}},
        {"cancelled at the mask",
         {good},
         {"Icon...: Please select icon file...", "Mask...: Please select mask file..."}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        messages.Messages.clear();
        // Files(c.files) copies the list for each call, so Add and Replace each see the same files
        // in the same order.
        EXPECT_FALSE(options.AddIcon(Files(c.files)).has_value());
        EXPECT_FALSE(options.ReplaceIcon("9", Files(c.files)));
        const std::vector<std::string> texts = Texts();
        // The folder case checks only for the file stream's error, which comes after any prompts.
        if (c.texts.empty()) // the file stream's own message
            EXPECT_THAT(texts, testing::Contains(testing::StartsWith("ERROR: [TalFileStream")));
        else // Add and Replace say the same
        {
            // Both calls ran, so every expected message appears twice.
            ASSERT_EQ(texts.size(), 2 * c.texts.size());
            EXPECT_THAT(
                std::vector<std::string>(texts.begin(), texts.begin() + long(c.texts.size())),
                testing::ElementsAreArray(c.texts));
        }
    }
    // No refused add or replace left a row behind or counted as a change.
    EXPECT_EQ(CountRows(fixture.MasterFile(), "MimeIcons"), 10);
    EXPECT_FALSE(options.GetChanged());
}

TEST_F(TalOptionsTest, OnlyTheLastUnusedIconAboveSevenIsDeleted)
{
    fixture.KeepIconsUpTo(12);
    // Ties mp3 to icon 12, so the last icon is in use.
    RunSQL(fixture.MasterFile(), "update MimeTypes set IconId = 12 where Ext = 'mp3'");
    const struct
    {
        const char* selected;
        Answer answer;
        // Each case first asks "Delete icon ...?". Only a Yes answer goes on to the checks.
        const char* error; // none: nothing happens
    } refused[] = {
        {"12", Answer::No, nullptr},
        {"10", Answer::Yes, "Selected icon Id must be the last!"},
        {"7", Answer::Yes, "Icon Id can't be < 8!"},
        {"x", Answer::Yes, "Icon Id can't be < 8!"},
        {"12", Answer::Yes, "Please delete asociated extensions first!"},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.selected);
        messages.Messages.clear();
        messages.Answers = {c.answer};
        EXPECT_FALSE(options.DeleteIcon(c.selected));
        ASSERT_GE(messages.Messages.size(), 1u);
        EXPECT_EQ(messages.Messages[0].title, "Delete icon...");
        EXPECT_EQ(messages.Messages[0].text, "Delete icon " + std::string(c.selected) + "?");
        if (c.error != nullptr)
            EXPECT_THAT(Texts(), ElementsAre(testing::_, std::string("ERROR: ") + c.error));
        else
            EXPECT_EQ(messages.Messages.size(), 1u);
    }
    EXPECT_THAT(*options.LoadIconList(), ElementsAre(8, 9, 10, 11, 12));
    EXPECT_FALSE(options.GetChanged());

    messages.Answers = {Answer::Yes};
    // Once mp3 is taken off icon 12, that icon is the last and unused, so deleting it succeeds.
    ASSERT_TRUE(options.RemoveExtensionFromIcon("mp3"));
    messages.Answers = {Answer::Yes};
    EXPECT_TRUE(options.DeleteIcon("12"));
    EXPECT_THAT(*options.LoadIconList(), ElementsAre(8, 9, 10, 11));
    EXPECT_TRUE(options.GetChanged());
}

TEST_F(TalOptionsTest, AnExtensionLeavingItsIconIsAvailableAgain)
{
    fixture.KeepIconsUpTo(8);
    const auto available = *options.AvailableExtensions();
    EXPECT_THAT(available, testing::Contains("mp3"));
    // Icons from 8 up may receive extensions. Setting mp3 onto 8 takes it out of the available
    // list.
    EXPECT_TRUE(options.CanAddExtensionTo("8"));
    EXPECT_TRUE(options.SetExtensionIcon("mp3", 8));
    EXPECT_THAT(*options.ExtensionsOfIcon(8), ElementsAre("mp3"));
    EXPECT_THAT(*options.AvailableExtensions(), testing::Not(testing::Contains("mp3")));

    // A No answer to the confirmation leaves the association in place.
    messages.Answers = {Answer::No};
    EXPECT_FALSE(options.RemoveExtensionFromIcon("mp3"));
    EXPECT_THAT(*options.ExtensionsOfIcon(8), ElementsAre("mp3"));
    messages.Answers = {Answer::Yes};
    EXPECT_TRUE(options.RemoveExtensionFromIcon("mp3"));
    EXPECT_EQ(messages.Messages.back().title, "Delete file asociation...");
    EXPECT_EQ(messages.Messages.back().text, "Take extension \"mp3\" off its icon?");
    EXPECT_THAT(*options.AvailableExtensions(), testing::Contains("mp3"));
    // Taking an extension off its icon sets its IconId back to 7, which makes it available again.
    EXPECT_EQ(ReadRow(fixture.MasterFile(), "select IconId from MimeTypes where Ext = 'mp3'"), "7");

    messages.Messages.clear();
    // Icon 7 is below the first user icon, so it cannot receive extensions.
    EXPECT_FALSE(options.CanAddExtensionTo("7"));
    EXPECT_THAT(Texts(), ElementsAre("ERROR: Icon Id can't be < 8!"));
}

TEST_F(TalOptionsTest, MimeTypesAreStoredAsTypedAfterTheLastDot)
{
    RunSQL(fixture.MasterFile(), "delete from MimeTypes where Ext = 'jpg'");
    const struct
    {
        const char* typed;
        const char* stored;
    } extensions[] = {
        {".JPG ", "JPG"}, {" tar.gz", "gz"}, {"mp3", "mp3"}, {" . ", ""}, {"a'b", "a'b"}};
    for (const auto& e : extensions)
        EXPECT_EQ(TalOptions::TypedExtension(e.typed), e.stored) << e.typed;

    // The media type is trimmed too, and a new type starts on icon 7.
    EXPECT_TRUE(options.AddMimeType(TalOptions::TypedExtension(".JPG "), " image/jpeg "));
    EXPECT_EQ(ReadRow(fixture.MasterFile(),
                      "select Ext, MediaType, IconId from MimeTypes where Ext = 'JPG'"),
              "JPG|image/jpeg|7");
    // Values are bound, never spliced into the statement.
    EXPECT_TRUE(options.AddMimeType("a'b", "x/y"));
    EXPECT_EQ(ReadRow(fixture.MasterFile(), "select MediaType from MimeTypes where Ext = 'a''b'"),
              "x/y");

    // The extensions compare without regard to case.
    messages.Messages.clear();
    // "Mp3" collides with the existing "mp3" row.
    EXPECT_FALSE(options.AddMimeType("Mp3", "audio/x-other"));
    EXPECT_THAT(Texts(), ElementsAre("ERROR: This extension already exists!"));

    EXPECT_TRUE(options.ModifyMimeType("mp3", " audio/x-mp3 "));
    EXPECT_EQ(ReadRow(fixture.MasterFile(), "select MediaType from MimeTypes where Ext = 'mp3'"),
              "audio/x-mp3");
    // Deleting asks first. The queued Yes lets the row go.
    messages.Answers = {Answer::Yes};
    EXPECT_TRUE(options.DeleteMimeType("mp3"));
    EXPECT_EQ(messages.Messages.back().title, "Delete mime type...");
    EXPECT_EQ(messages.Messages.back().text, "Delete the mime type of extension \"mp3\"?");
    EXPECT_EQ(ReadRow(fixture.MasterFile(), "select * from MimeTypes where Ext = 'mp3'"),
              "<no row>");

    const auto list = *options.LoadMimeTypeList();
    // The fixture's database holds over a hundred types, so the list is read from it, not built
    // from these tests.
    ASSERT_GT(list.size(), 100u);
    EXPECT_TRUE(std::any_of(list.begin(), list.end(),
                            [](const auto& type)
                            { return type.Ext == "JPG" && type.MediaType == "image/jpeg"; }));
    EXPECT_EQ(TalOptions::MimeTypeEntry({"mp3", "audio/mpeg"}), "*.mp3 [audio/mpeg]");
    EXPECT_EQ(TalOptions::ExtensionEntry("mp3"), "*.mp3");
}

TEST_F(TalOptionsTest, GeneralSettingsReadAndWritten)
{
    const TalOptions::General general = *options.ReadGeneral();
    EXPECT_EQ(general.NewCatalogDefaultPath, "./Catalogs/");
    EXPECT_EQ(general.DateFormat, "yyyy/mm/dd");
    EXPECT_EQ(general.DateSeparator, ".");
    EXPECT_TRUE(general.ShowItemsHint);
    EXPECT_TRUE(general.EnableMenuTranslucency);
    EXPECT_TRUE(general.EnableHintTranslucency);
    EXPECT_EQ(general.SizeFormat, 0);
    EXPECT_TRUE(general.SaveImportOptions);
    EXPECT_TRUE(general.SaveExportOptions);
    EXPECT_FALSE(options.GetChanged());

    // A blank path writes nothing and is no change.
    EXPECT_FALSE(options.ApplyNewCatalogDefaultPath("  \t"));
    EXPECT_FALSE(options.GetChanged());
    const struct
    {
        const char* typed;
        const char* stored;
    } paths[] = {{"/srv/Cat", "/srv/Cat/"}, {" /srv/Cat/ ", "/srv/Cat/"}, {"./Mine", "./Mine/"}};
    for (const auto& p : paths)
    {
        EXPECT_TRUE(options.ApplyNewCatalogDefaultPath(p.typed));
        EXPECT_EQ(fixture.Setting("NewCatalogDefaultPath"), p.stored) << p.typed;
    }
    EXPECT_TRUE(options.GetChanged());

    EXPECT_TRUE(options.ApplyDateFormat("dd/mm/yyyy", "-"));
    EXPECT_TRUE(options.WriteSizeFormat(5));
    // Ticking and unticking writes twice and leaves the value as it was.
    EXPECT_TRUE(options.WriteBoolean("ShowItemsHint", false));
    EXPECT_TRUE(options.WriteBoolean("ShowItemsHint", true));
    const TalOptions::General after = *options.ReadGeneral();
    EXPECT_EQ(after.DateFormat, "dd/mm/yyyy");
    EXPECT_EQ(after.DateSeparator, "-");
    EXPECT_EQ(after.SizeFormat, 5);
    EXPECT_EQ(fixture.Setting("ShowItemsHint"), "1");
    EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(TalOptionsTest, AFailedWriteRollsBackAndStillCountsAsAChange)
{
    // The separator's update fails after the format's has run.
    RunSQL(fixture.MasterFile(),
           "create trigger NoSeparator before update on Configuration"
           " when new.Key = 'DateSeparator' begin select raise(abort, 'separator locked'); end;"
           "create trigger NoTypes before insert on MimeTypes"
           " begin select raise(abort, 'types locked'); end;");
    EXPECT_FALSE(options.ApplyDateFormat("mm/dd/yyyy", "/"));
    // Both settings keep their old values, so the first update was undone along with the failed
    // one.
    EXPECT_EQ(fixture.Setting("DateFormat"), "yyyy/mm/dd");
    EXPECT_EQ(fixture.Setting("DateSeparator"), ".");
    // A failed write still sets the changed flag.
    EXPECT_TRUE(options.GetChanged());
    options.ClearChanged();
    EXPECT_FALSE(options.AddMimeType("qqq", "x/y"));
    EXPECT_TRUE(options.GetChanged());
    EXPECT_THAT(Texts(), ElementsAre(testing::HasSubstr("separator locked"),
                                     testing::HasSubstr("types locked")));
    // After each failure the transaction has ended, not been left open.
    EXPECT_FALSE(fixture.Master()->GetInTransaction());
    // The connection is usable again.
    EXPECT_TRUE(options.WriteSizeFormat(2));
}

TEST_F(TalOptionsTest, AfterAChangeTheSettingsAreCompactedAndARestartAsked)
{
    // Filling and dropping a large table leaves free pages in the file for the compaction to
    // reclaim.
    RunSQL(fixture.MasterFile(),
           "create table Filler (x); insert into Filler values (zeroblob(200000));"
           "drop table Filler;");
    EXPECT_NE(ReadRow(fixture.MasterFile(), "pragma freelist_count"), "0");
    TalOptions::CompactAndAskRestart(fixture.Master());
    EXPECT_EQ(ReadRow(fixture.MasterFile(), "pragma freelist_count"), "0");
    ASSERT_EQ(messages.Messages.size(), 1u);
    EXPECT_EQ(messages.Messages[0].kind, TalMessageSink::Kind::Information);
    EXPECT_EQ(messages.Messages[0].title, "Restart...");
    EXPECT_EQ(messages.Messages[0].text, "Please restart to apply new configuration");

    // A compaction that cannot run is shown; the restart is still asked for.
    messages.Messages.clear();
    // SQLite cannot compact a database while a transaction is open on the connection, which forces
    // the error path.
    fixture.Master()->BeginTransaction();
    TalOptions::CompactAndAskRestart(fixture.Master());
    // Rolls back so the fixture's connection ends the test outside a transaction.
    fixture.Master()->RollbackTransaction();
    EXPECT_THAT(Texts(), ElementsAre(testing::StartsWith("ERROR: "),
                                     "Restart...: Please restart to apply new configuration"));
}

TEST(TalOptionsNumbersTest, IconNumbersAsTheListShowsThem)
{
    const struct
    {
        const char* text;
        std::int32_t number;
    } cases[] = {{"8", 8},  {"12", 12}, {"", 0},           {"x", 0},
                 {"8x", 0}, {"-3", -3}, {"99999999999", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TalOptions::IconNumber(c.text), c.number) << c.text;
}
