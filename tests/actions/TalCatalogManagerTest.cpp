/*
 * Tests TalCatalogManager's create, register, open, register-document, close and delete commands
 * through ManagerFixture. Each test checks the return value, the exact message texts recorded, the
 * files on disk and the register rows read through a separate connection. Confirmation questions
 * take their replies in order from _m_Messages.Answers. Lock tests hold a FileLock on the master
 * file to force "database is locked", then check that nothing was left half done and that the
 * manager works again.
 */
#include "actions/TalCatalogManager.h"

#include "core/DateTimeValue.h"
#include "storage/TalSQLiteQuery.h"
#include "tests/actions/ManagerFixture.h"
#include "tests/support/CatalogFile.h"
#include "tests/support/SQLiteFile.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using Answer = TalMessageSink::Answer;
using Registry = std::vector<std::pair<std::string, std::string>>;

class NewCatalogTest : public ManagerFixture
{
};

TEST_F(NewCatalogTest, RefusesBadInputAndLeavesFilesUntouched)
{
    // Registers "Taken" first so that the padded name "  Taken " in the last case collides with it
    // once trimmed.
    MakeCatalog("taken.qnc", "Taken");
    // A non-empty file must be refused and left unchanged, unlike the empty file accepted in
    // UsesAnExistingEmptyFile.
    const std::string full = _m_Dir.Write("full.qnc", "not empty");
    struct Case
    {
        std::string file;
        std::string name;
        const char* message;
    };
    const Case cases[] = {
        {"  \t ", "Music", "Enter a catalog file name!"},
        {InFolder("a.qnc"), "   ", "Enter a catalog name!"},
        {full, "Music", "Size of file is > 0!"},
        {InFolder("b.qnc"), "  Taken ", "Catalog name already exists!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        // Cleared per case so each refusal must produce exactly one message.
        _m_Messages.Messages.clear();
        EXPECT_FALSE(_m_Manager->CreateCatalog(c.file, c.name, ""));
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(FileBytes(full), "not empty");
    EXPECT_FALSE(fs::exists(InFolder("a.qnc")));
    EXPECT_FALSE(fs::exists(InFolder("b.qnc"))) << "a refused name leaves no empty file behind";
    // Only the row made by MakeCatalog exists; no refused case registered anything.
    EXPECT_EQ(Registered(), (Registry{{"Taken", InFolder("taken.qnc")}}));
}

TEST_F(NewCatalogTest, CreatesTheCatalogAndRegistersItTrimmed)
{
    // Quotes, an apostrophe and a non-ASCII letter in the file name test quoting in SQL and paths.
    const std::string path = InFolder("my \"first\" Ärchiv's.qnc");
    // The stored CreationTime must fall between this moment and the check after creation.
    const double before = NowAsDateTime();
    // Blanks around the path are trimmed; the comment loses its outer blanks but keeps its inner
    // CR LF, as checked below.
    ASSERT_TRUE(_m_Manager->CreateCatalog("  " + path + " ", " Disks 'A' ", "  two\r\nlines  "));
    EXPECT_TRUE(_m_Manager->RegisterCatalog(" Disks 'A' ", "  " + path + " "));
    EXPECT_TRUE(_m_Messages.Messages.empty());

    // The register holds the trimmed name and the trimmed path.
    EXPECT_EQ(Registered(), (Registry{{"Disks 'A'", path}}));
    // A separate connection reads the new file to check what CreateCatalog stored in Status.
    TalSQLiteDatabase db(3, 200);
    db.Open(path.c_str());
    TalSQLiteQuery query(&db);
    query.AddSQL("select * from Status");
    query.Open();
    EXPECT_STREQ(query.GetFieldAsString("Name"), " Disks 'A' ")
        << "the file keeps the name as typed";
    EXPECT_STREQ(query.GetFieldAsString("Comment"), "two\r\nlines");
    EXPECT_GE(query.GetFieldAsDouble("CreationTime"), before);
    EXPECT_LE(query.GetFieldAsDouble("CreationTime"), NowAsDateTime());
}

TEST_F(NewCatalogTest, UsesAnExistingEmptyFile)
{
    const std::string empty = _m_Dir.Write("empty.qnc", "");
    EXPECT_TRUE(_m_Manager->CreateCatalog(empty, "Empty", ""));
    EXPECT_EQ(StatusName(empty), "Empty");
}

TEST_F(NewCatalogTest, ProgramRelativePathsLandBesideTheProgramAndStayRelative)
{
    // "./cats/a b.qnc" resolves to _m_Program + "cats/a b.qnc", while the register keeps the
    // relative form.
    ASSERT_TRUE(_m_Manager->CreateCatalog("./cats/a b.qnc", "Rel", ""));
    ASSERT_TRUE(_m_Manager->RegisterCatalog("Rel", "./cats/a b.qnc"));
    EXPECT_EQ(StatusName(_m_Program + "cats/a b.qnc"), "Rel");
    EXPECT_EQ(Registered(), (Registry{{"Rel", "./cats/a b.qnc"}}));
}

TEST_F(NewCatalogTest, FailedCreationTakesAwayTheFileItMadeAndRegistersNothing)
{
    // SQLite cannot write its journal where a folder of that name stands.
    const std::string path = InFolder("new.qnc");
    fs::create_directory(path + "-journal");
    EXPECT_FALSE(_m_Manager->CreateCatalog(path, "New", ""));
    // Exactly one ERROR message, whose text starts with the failing query method's prefix; rfind
    // at position 0 is a starts-with test.
    ASSERT_EQ(_m_Messages.Messages.size(), 1u);
    EXPECT_EQ(_m_Messages.Messages[0].title, "ERROR");
    EXPECT_EQ(_m_Messages.Messages[0].text.rfind("[TalSQLiteQuery::ExecSQL] ", 0), 0u)
        << _m_Messages.Messages[0].text;
    // The file that CreateCatalog made itself is deleted again.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(Registered().empty());

    // A file that was there before stays, empty, when the creation fails.
    const std::string existing = _m_Dir.Write("existing.qnc", "");
    fs::create_directory(existing + "-journal");
    EXPECT_FALSE(_m_Manager->CreateCatalog(existing, "New", ""));
    EXPECT_TRUE(fs::exists(existing));
    EXPECT_EQ(FileBytes(existing), "");
}

TEST_F(NewCatalogTest, LockedRegisterRollsBackTheRegistration)
{
    const std::string path = InFolder("c.qnc");
    ASSERT_TRUE(_m_Manager->CreateCatalog(path, "C", ""));
    {
        // The exclusive lock lives only inside this block, so it is released before the checks
        // that follow.
        FileLock lock(_m_MasterPath, true);
        EXPECT_FALSE(_m_Manager->RegisterCatalog("C", path));
    }
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"[TalSQLiteQuery::ExecSQL] database is locked"});
    // The failed registration left no transaction open on the master connection.
    EXPECT_FALSE(_m_Master.GetInTransaction());
    EXPECT_TRUE(Registered().empty());
    // With the lock gone the same call succeeds, so the rollback left nothing behind.
    EXPECT_TRUE(_m_Manager->RegisterCatalog("C", path)) << "the register works again";
}

class OpenCatalogTest : public ManagerFixture
{
};

TEST_F(OpenCatalogTest, ChecksTheFileAndReadsTheTrimmedName)
{
    const std::string path = InFolder("x.qnc");
    // The padded name comes back trimmed as "Spaced Name" from ReadCatalogToOpen below, as does
    // the path with leading blanks.
    ASSERT_TRUE(_m_Manager->CreateCatalog(path, "  Spaced Name ", ""));
    const std::string notSQLite = _m_Dir.Write("text.qnc", "just some text, not a database");
    // The three bad files fail at successive checks: not a database, no Status table, and Status
    // without Volumes, each with its own message.
    const std::string noStatus = MakeSQLiteFile(_m_Dir, "other.db", "create table t(x);");
    const std::string noVolumes =
        MakeSQLiteFile(_m_Dir, "status-only.db",
                       "create table Status(Name text); insert into Status values('S');");
    struct Case
    {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {" ", "Enter a catalog file name!"},
        {InFolder("missing.qnc"), "File name is invalid!"},
        {"./cats/missing.qnc", "File name is invalid!"},
        {notSQLite, "[TalSQLiteDatabase::RefreshTablesName] file is not a database"},
        {noStatus, "[TalSQLiteQuery::Prepare] no such table: Status"},
        {noVolumes, "[TalCatalogManager::OpenCatalog] The file is not a catalog: it has no "
                    "readable Volumes table!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        _m_Messages.Messages.clear();
        EXPECT_FALSE(_m_Manager->ReadCatalogToOpen(c.file));
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
    }
    _m_Messages.Messages.clear();
    // A readable catalog returns its name and records no message.
    EXPECT_EQ(_m_Manager->ReadCatalogToOpen("  " + path), "Spaced Name");
    EXPECT_TRUE(_m_Messages.Messages.empty());
    // A failed check reads the file and never writes to it.
    EXPECT_EQ(FileBytes(notSQLite), "just some text, not a database");
}

TEST_F(OpenCatalogTest, TheSameFileOpenedTwiceIsRefused)
{
    // MakeCatalog has already registered "Disks", so opening the same file reports a duplicate
    // name.
    const std::string path = MakeCatalog("x.qnc", "Disks");
    EXPECT_FALSE(_m_Manager->ReadCatalogToOpen(path));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Catalog name already exists!"});
    // A copy under another file name carries the same name: refused as well.
    fs::copy_file(path, InFolder("copy.qnc"));
    EXPECT_FALSE(_m_Manager->ReadCatalogToOpen(InFolder("copy.qnc")));
    // Neither refusal added a row.
    EXPECT_EQ(Registered().size(), 1u);
}

TEST_F(OpenCatalogTest, ProgramRelativePathIsFoundBesideTheProgram)
{
    // The catalog's own connection is closed before the manager opens the file.
    CatalogFile made(_m_Dir, "program/cats/r.qnc", "Remote");
    made.Database().Close();
    EXPECT_EQ(_m_Manager->ReadCatalogToOpen("./cats/r.qnc"), "Remote");
    // The leading blank is trimmed and the relative path is stored as given.
    EXPECT_TRUE(_m_Manager->RegisterCatalog("Remote", " ./cats/r.qnc"));
    EXPECT_EQ(Registered(), (Registry{{"Remote", "./cats/r.qnc"}}));
}

TEST_F(OpenCatalogTest, PlainRelativePathIsRegisteredAsTheFileItNamed)
{
    // The working directory is changed so "here.qnc" is relative to the folder, then restored
    // before the checks so later tests are not affected.
    const fs::path saved = fs::current_path();
    fs::current_path(_m_Folder);
    const std::string path = InFolder("here.qnc");
    EXPECT_TRUE(_m_Manager->CreateCatalog("here.qnc", "Here", ""));
    EXPECT_TRUE(_m_Manager->RegisterCatalog("Here", "here.qnc"));
    fs::current_path(saved);
    EXPECT_EQ(StatusName(path), "Here");
    // A plain relative path is registered as the full, normalized path of the file it named.
    EXPECT_EQ(Registered(), (Registry{{"Here", fs::path(path).lexically_normal().string()}}));
}

TEST_F(OpenCatalogTest, DocumentIsRegisteredOnceUnderAFreeName)
{
    CatalogFile relative(_m_Dir, "program/cats/r.qnc", "Remote");
    relative.Database().Close();
    ASSERT_TRUE(_m_Manager->RegisterCatalog("Remote", "./cats/r.qnc"));
    const std::string disks = MakeCatalog("disks.qnc", "Disks");
    fs::copy_file(disks, InFolder("copy.qnc"));
    fs::copy_file(disks, InFolder("second copy.qnc"));

    // Already registered (also through a program-relative path): nothing added.
    EXPECT_EQ(_m_Manager->RegisterDocument(_m_Program + "cats/../cats/r.qnc"), "Remote");
    EXPECT_EQ(_m_Manager->RegisterDocument(disks), "Disks");
    // A file whose stored name is taken gets the first free number.
    EXPECT_EQ(_m_Manager->RegisterDocument(InFolder("copy.qnc")), "Disks (2)");
    EXPECT_EQ(_m_Manager->RegisterDocument(InFolder("second copy.qnc")), "Disks (3)");
    EXPECT_EQ(_m_Manager->RegisterDocument(InFolder("copy.qnc")), "Disks (2)");
    EXPECT_TRUE(_m_Messages.Messages.empty());
    // Rows come in name order, so "Disks (2)" sorts after "Disks" and before "Remote".
    EXPECT_EQ(Registered(), (Registry{{"Disks", disks},
                                      {"Disks (2)", InFolder("copy.qnc")},
                                      {"Disks (3)", InFolder("second copy.qnc")},
                                      {"Remote", "./cats/r.qnc"}}));

    const std::string notSQLite = _m_Dir.Write("text.qnc", "just some text, not a database");
    struct Case
    {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {InFolder("missing.qnc"), "File name is invalid!"},
        {_m_Folder, "File name is invalid!"},
        {notSQLite, "[TalSQLiteDatabase::RefreshTablesName] file is not a database"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        _m_Messages.Messages.clear();
        EXPECT_FALSE(_m_Manager->RegisterDocument(c.file));
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
    }
    // None of the failures added a row to the four above.
    EXPECT_EQ(Registered().size(), 4u);
}

class CloseDeleteCatalogTest : public ManagerFixture
{
};

TEST_F(CloseDeleteCatalogTest, NeedACatalogNodeAndAYes)
{
    const std::string path = MakeCatalog("a.qnc", "A");
    // An empty selection and a volume node are both refused before any question is asked; the
    // Answers queue is still empty here.
    EXPECT_FALSE(_m_Manager->CloseCatalog({}));
    EXPECT_FALSE(_m_Manager->DeleteCatalog(VolumeNode(path, 1)));
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Select a catalog!", "Select a catalog!"}));

    _m_Messages.Messages.clear();
    // The two No replies answer the close question and the delete question in that order, and
    // nothing changes.
    _m_Messages.Answers = {Answer::No, Answer::No};
    EXPECT_FALSE(_m_Manager->CloseCatalog(CatalogNode("A", path)));
    EXPECT_FALSE(_m_Manager->DeleteCatalog(CatalogNode("A", path)));
    ASSERT_EQ(_m_Messages.Messages.size(), 2u);
    EXPECT_EQ(_m_Messages.Messages[0].title, "Close catalog...");
    EXPECT_EQ(_m_Messages.Messages[0].text, "Close catalog \"A\"? Its file is kept.");
    EXPECT_EQ(_m_Messages.Messages[0].kind, TalMessageSink::Kind::Question);
    EXPECT_EQ(_m_Messages.Messages[1].title, "Delete catalog...");
    EXPECT_EQ(_m_Messages.Messages[1].text, "Delete catalog \"A\" and its file?");
    EXPECT_EQ(Registered().size(), 1u);
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(CloseDeleteCatalogTest, CloseUnregistersByTheNameBeforeTheMarkerAndKeepsTheFile)
{
    const std::string path = MakeCatalog("a.qnc", "Broken one");
    MakeCatalog("b.qnc", "B");
    _m_Messages.Answers = {Answer::Yes};
    // The node text carries the " [INVALID CATALOG]" marker; close looks up the name before it,
    // "Broken one", and the file keeps that name.
    EXPECT_TRUE(_m_Manager->CloseCatalog(CatalogNode("Broken one [INVALID CATALOG]", path)));
    EXPECT_EQ(Registered(), (Registry{{"B", InFolder("b.qnc")}}));
    EXPECT_EQ(StatusName(path), "Broken one");
}

TEST_F(CloseDeleteCatalogTest, DeleteRemovesOnlyTheRegisteredFile)
{
    const std::string path = MakeCatalog("a.qnc", "A");
    const std::string other = MakeCatalog("b.qnc", "B");
    // Deletion must close the catalog connection on this file, so its handle is null afterwards.
    _m_Catalog.Open(path.c_str()); // the tree had it open
    _m_Messages.Answers = {Answer::Yes};
    // The node's path is not trusted: the file named by the register row goes.
    EXPECT_TRUE(_m_Manager->DeleteCatalog(CatalogNode("A", other)));
    EXPECT_EQ(_m_Catalog.Database().GetHandle(), nullptr);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(Registered(), (Registry{{"B", other}}));

    _m_Messages.Answers = {Answer::Yes};
    EXPECT_TRUE(_m_Manager->DeleteCatalog(CatalogNode("B", other)));
    EXPECT_TRUE(Registered().empty());
    EXPECT_FALSE(fs::exists(other));
    // The folder stays after its last catalog file is deleted.
    EXPECT_TRUE(fs::exists(_m_Folder)) << "only the file goes, never its folder";
}

TEST_F(CloseDeleteCatalogTest, DeleteKeepsAFileAnotherRegisteredCatalogStillUses)
{
    const std::string path = MakeCatalog("a.qnc", "A");
    // The same file is registered under two names, so deleting "A" removes only its row.
    ASSERT_TRUE(_m_Manager->RegisterCatalog("A again", path));
    _m_Messages.Answers = {Answer::Yes};
    EXPECT_TRUE(_m_Manager->DeleteCatalog(CatalogNode("A", path)));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(Registered(), (Registry{{"A again", path}}));
}

TEST_F(CloseDeleteCatalogTest, LockedRegisterKeepsRowAndFile)
{
    const std::string path = MakeCatalog("a.qnc", "A");
    // Both questions are answered Yes, so each command reaches the locked register: delete fails
    // opening its query and close fails executing its statement, giving the interleaved message
    // order below.
    _m_Messages.Answers = {Answer::Yes, Answer::Yes};
    {
        FileLock lock(_m_MasterPath, true);
        EXPECT_FALSE(_m_Manager->DeleteCatalog(CatalogNode("A", path)));
        EXPECT_FALSE(_m_Manager->CloseCatalog(CatalogNode("A", path)));
    }
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"Delete catalog \"A\" and its file?",
                                        "[TalSQLiteQuery::Open] database is locked",
                                        "Close catalog \"A\"? Its file is kept.",
                                        "[TalSQLiteQuery::ExecSQL] database is locked"}));
    EXPECT_FALSE(_m_Master.GetInTransaction());
    EXPECT_EQ(Registered().size(), 1u);
    EXPECT_TRUE(fs::exists(path));
}
