/*
 * Tests the catalog schema against a real SQLite file. One test compares the sqlite3 shell's
 * .schema output with ExpectedSchema. Others check the Status row that CreateCatalog writes, and
 * that every named parameter of the import statements binds and the rows land in the per-volume
 * tables. The rest check that volume ids keep rising after deletions, and that a volume deletion
 * failing partway is undone by rolling back the caller's transaction. Any change to the schema
 * text has to be made in ExpectedSchema as well.
 */
#include "catalog/TalCatalogSchema.h"

#include "catalog/TalCatalogStatements.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteQuery.h"
#include "tests/support/CatalogFile.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace
{
// What the sqlite3 shell prints for a catalog with one volume (Id 1): the
// statements as written, line breaks CR LF, and SQLite's own sequence table.
const char ExpectedSchema[] = R"(CREATE TABLE [Status]
([Name] varchar(256) NOT NULL COLLATE NOCASE,
[CreationTime] datetime NOT NULL,
[Version] int NOT NULL,
[Os] int NOT NULL,
[VolumesCount] int NOT NULL,
[FoldersCount] bigint NOT NULL,
[FilesCount] bigint NOT NULL,
[Size] bigint NOT NULL,
[Comment] text);
CREATE TABLE [Volumes]
([Id] integer NOT NULL PRIMARY KEY AUTOINCREMENT,
[Type] int NOT NULL,
[Serial] int NOT NULL,
[Name] varchar(256) NOT NULL COLLATE NOCASE,
[CreationTime] datetime NOT NULL,
[Version] int NOT NULL,
[Os] int NOT NULL,
[Path] varchar(512) NOT NULL COLLATE NOCASE,
[FoldersCount] int NOT NULL,
[FilesCount] int NOT NULL,
[Size] bigint NOT NULL,
[Compression] int NOT NULL,
[Comment] text);
CREATE TABLE sqlite_sequence(name,seq);
CREATE TABLE [Folders1]
([Id] integer NOT NULL PRIMARY KEY AUTOINCREMENT,
[ParentId] int NOT NULL,
[Name] varchar(256) NOT NULL COLLATE NOCASE,
[Path] varchar(512) NOT NULL COLLATE NOCASE,
[CreationTime] datetime NOT NULL,
[LastAccessTime] datetime NOT NULL,
[LastWriteTime] datetime NOT NULL,
[Attributes] int NOT NULL,
[FoldersCount] int NOT NULL,
[FilesCount] int NOT NULL,
[Size] bigint NOT NULL,
[Comment] text);
CREATE INDEX [Folders1_p] ON [Folders1]
([ParentId]);
CREATE INDEX [Folders1_n] ON [Folders1]
([Name]);
CREATE INDEX [Folders1_w] ON [Folders1]
([LastWriteTime]);
CREATE INDEX [Folders1_s] ON [Folders1]
([Size]);
CREATE TABLE [Files1]
([Id] integer NOT NULL PRIMARY KEY AUTOINCREMENT,
[ParentId] int NOT NULL,
[Name] varchar(256) NOT NULL COLLATE NOCASE,
[Ext] varchar(256) COLLATE NOCASE,
[CreationTime] datetime NOT NULL,
[LastAccessTime] datetime NOT NULL,
[LastWriteTime] datetime NOT NULL,
[Attributes] int NOT NULL,
[Size] bigint NOT NULL,
[FileType] int NOT NULL,
[Comment] blob);
CREATE INDEX [Files1_p] ON [Files1]
([ParentId]);
CREATE INDEX [Files1_n] ON [Files1]
([Name]);
CREATE INDEX [Files1_e] ON [Files1]
([Ext]);
CREATE INDEX [Files1_w] ON [Files1]
([LastWriteTime]);
CREATE INDEX [Files1_s] ON [Files1]
([Size]);
CREATE TABLE [FilesData1]
([FileId] integer NOT NULL PRIMARY KEY,
[DataType] int,
[Data] blob);
CREATE TABLE [Archives1]
([Id] int NOT NULL,
[ParentId] int NOT NULL,
[ArchiveId] int NOT NULL,
[Type] int NOT NULL,
[Path] varchar(512) COLLATE NOCASE,
[Name] varchar(256) NOT NULL COLLATE NOCASE,
[Ext] varchar(256) COLLATE NOCASE,
[FileTime] datetime NOT NULL,
[Attributes] int NOT NULL,
[Size] bigint NOT NULL);
CREATE INDEX [Archives1_p] ON [Archives1]
([ParentId]);
CREATE INDEX [Archives1_a] ON [Archives1]
([ArchiveId]);
CREATE INDEX [Archives1_t] ON [Archives1]
([Type]);
)";

// Removes every CR so the shell output, whose catalog statements break lines with CR LF, can be
// compared with the LF-only raw string.
std::string WithoutCarriageReturns(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// Refreshes the table list before reading it and keeps only the names. They go into a set so
// comparisons ignore order and index numbers.
std::set<std::string> TableNames(TalSQLiteDatabase& database)
{
    database.RefreshTablesName();
    std::set<std::string> names;
    for (const auto& [index, name] : database.GetTablesName())
        names.insert(name);
    return names;
}
} // namespace

TEST(TalCatalogSchemaTest, ShellShowsExactlyTheCatalogSchema)
{
    TempDir dir;
    CatalogFile catalog(dir);
    // The first volume gets Id 1, which is why ExpectedSchema names Folders1, Files1, FilesData1
    // and Archives1.
    ASSERT_EQ(catalog.AddVolume("Music", 0, 0, 0), 1);
    // The connection is closed before the external sqlite3 process reads the file.
    catalog.Database().Close();

    // The path is shell-quoted so a temporary path with blanks or quotes stays a single argument.
    const std::string schema = CommandOutput("sqlite3 " + ShellQuoted(catalog.Path()) + " .schema");
    // The CRs are stripped so the expected text can stay a plain raw string. The check below
    // confirms the CRs are really there.
    EXPECT_EQ(WithoutCarriageReturns(schema), ExpectedSchema);
    // Every line the statements wrote ends in CR LF, as AddSQL builds them.
    EXPECT_NE(schema.find("CREATE TABLE [Status]\r\n([Name]"), std::string::npos);
}

// One case has leading and trailing blanks in the name, which must be stored verbatim, plus an
// empty comment. The other has quotes and non-ASCII letters in the name and a CR LF comment, which
// must be stored as text.
TEST(TalCatalogSchemaTest, StatusRowHoldsNameTimeFormatAndZeroCounters)
{
    struct Case
    {
        const char* name;
        const char* comment;
        bool commentIsNull;
    };
    const Case cases[] = {
        {"  Disks with blanks ", "", true},
        {"Fotos \"2009\" 'Urlaub' Ärger", "line one\r\nline two", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.Write("c.qnc", "");
        TalSQLiteDatabase database(3, 60000);
        database.Open(path.c_str());
        database.BeginTransaction();
        // Each case builds its own catalog instead of using CatalogFile, so the name, time and
        // comment can vary per case.
        TalCatalogSchema::CreateCatalog(&database, c.name, 40110.75, c.comment);
        database.CommitTransaction();

        TalSQLiteQuery query(&database);
        TalCatalogStatements::AddTo(query, TalCatalogStatements::SelectStatus());
        query.Open();
        ASSERT_EQ(query.GetRecNo(), 1);
        EXPECT_STREQ(query.GetFieldAsString("Name"), c.name);
        EXPECT_DOUBLE_EQ(query.GetFieldAsDouble("CreationTime"), 40110.75);
        // Version, Os and the zero counters are not passed in. CreateCatalog writes them itself.
        EXPECT_EQ(query.GetFieldAsInteger("Version"), 1);
        EXPECT_EQ(query.GetFieldAsInteger("Os"), 2);
        EXPECT_EQ(query.GetFieldAsInteger("VolumesCount"), 0);
        EXPECT_EQ(query.GetFieldAsInteger64("FoldersCount"), 0);
        EXPECT_EQ(query.GetFieldAsInteger64("FilesCount"), 0);
        EXPECT_EQ(query.GetFieldAsInteger64("Size"), 0);
        // The empty comment is expected as type 5 and the non-empty one as type 3, SQLite's NULL
        // and TEXT type codes. So an empty comment is stored as NULL, not as an empty string.
        EXPECT_EQ(query.GetFieldType(query.FieldIndex("Comment")), c.commentIsNull ? 5 : 3);
        if (!c.commentIsNull)
        {
            EXPECT_STREQ(query.GetFieldAsString("Comment"), c.comment);
        }
        // Moving past the first row must reach Eof; a second Status row would fail here.
        query.Next();
        EXPECT_TRUE(query.Eof()) << "exactly one Status row";
    }
}

// Every named parameter of the import's statements exists, so binding by
// name cannot silently leave a column NULL.
TEST(TalCatalogSchemaTest, ImportStatementsBindEveryColumnAndStoreTheRows)
{
    TempDir dir;
    CatalogFile catalog(dir);
    const std::int32_t volume = catalog.AddVolume("Data", 0, 0, 0);
    TalSQLiteDatabase& db = catalog.Database();
    db.BeginTransaction();
    TalSQLiteQuery query(&db);

    // The eleven setters below match GetParamCount of 11, so each parameter of InsertFolder is
    // named exactly once.
    TalCatalogStatements::AddTo(query, TalCatalogStatements::InsertFolder(volume));
    query.Prepare();
    for (const char* name : {"ParentId", "Attributes", "FoldersCount", "FilesCount"})
        EXPECT_TRUE(query.SetParamAsInteger(name, 0)) << name;
    EXPECT_TRUE(query.SetParamAsString("Name", "x"));
    EXPECT_TRUE(query.SetParamAsString("Path", "/media/d/"));
    for (const char* name : {"CreationTime", "LastAccessTime", "LastWriteTime"})
        EXPECT_TRUE(query.SetParamAsDouble(name, 0)) << name;
    EXPECT_TRUE(query.SetParamAsInteger64("Size", 0));
    EXPECT_TRUE(query.SetParamAsNull("Comment"));
    EXPECT_EQ(query.GetParamCount(), 11);
    query.ExecSQL();
    // The folder's id is put into the text of the two update statements that follow.
    const std::int32_t folder = db.GetLastInsertedRowIdAsInteger();

    query.Clear();
    // UpdateFolderTimes has four parameters: the three times and Attributes. The volume and folder
    // ids are part of the statement text.
    TalCatalogStatements::AddTo(query, TalCatalogStatements::UpdateFolderTimes(volume, folder));
    query.Prepare();
    EXPECT_EQ(query.GetParamCount(), 4);
    for (const char* name : {"CreationTime", "LastAccessTime", "LastWriteTime"})
        EXPECT_TRUE(query.SetParamAsDouble(name, 40000.5)) << name;
    EXPECT_TRUE(query.SetParamAsInteger("Attributes", 10010));
    query.ExecSQL();

    query.Clear();
    TalCatalogStatements::AddTo(query, TalCatalogStatements::UpdateFolderTotals(volume, folder));
    query.Prepare();
    EXPECT_TRUE(query.SetParamAsInteger("FoldersCount", 0));
    EXPECT_TRUE(query.SetParamAsInteger("FilesCount", 1));
    // 5000000000 does not fit in 32 bits, so it goes through the 64-bit setter and is read back
    // with GetFieldAsInteger64 below.
    EXPECT_TRUE(query.SetParamAsInteger64("Size", 5000000000LL));
    query.ExecSQL();

    query.Clear();
    TalCatalogStatements::AddTo(query, TalCatalogStatements::InsertFile(volume));
    query.Prepare();
    EXPECT_EQ(query.GetParamCount(), 10);
    EXPECT_TRUE(query.SetParamAsInteger("ParentId", folder));
    EXPECT_TRUE(query.SetParamAsString("Name", "y"));
    EXPECT_TRUE(query.SetParamAsString("Ext", "jpg"));
    for (const char* name : {"CreationTime", "LastAccessTime", "LastWriteTime"})
        EXPECT_TRUE(query.SetParamAsDouble(name, 1)) << name;
    EXPECT_TRUE(query.SetParamAsInteger("Attributes", 10000));
    EXPECT_TRUE(query.SetParamAsInteger64("Size", 5000000000LL));
    EXPECT_TRUE(query.SetParamAsInteger("FileType", 0));
    EXPECT_TRUE(query.SetParamAsNull("Comment"));
    query.ExecSQL();
    const std::int32_t file = db.GetLastInsertedRowIdAsInteger();

    query.Clear();
    // The file row is inserted with FileType 0 and a NULL Comment. This update must turn it into
    // FileType 1 with the 3-byte blob, which is read back at the end.
    TalCatalogStatements::AddTo(query, TalCatalogStatements::UpdateFileDescription(volume, file));
    query.Prepare();
    const char blob[] = {1, 2, 3};
    EXPECT_TRUE(query.SetParamAsInteger("FileType", 1));
    EXPECT_TRUE(query.SetParamAsBlob("Comment", blob, sizeof blob));
    query.ExecSQL();

    query.Clear();
    // The thumbnail row is keyed by the file's id, which is the primary key of FilesData.
    TalCatalogStatements::AddTo(query, TalCatalogStatements::InsertThumbnail(volume));
    query.Prepare();
    EXPECT_TRUE(query.SetParamAsInteger("FileId", file));
    EXPECT_TRUE(query.SetParamAsInteger("DataType", 2));
    EXPECT_TRUE(query.SetParamAsBlob("Data", blob, sizeof blob));
    query.ExecSQL();

    query.Clear();
    // ArchiveId points at the file row. Path and Ext are bound as NULL, which the Archives columns
    // allow.
    TalCatalogStatements::AddTo(query, TalCatalogStatements::InsertArchiveEntry(volume));
    query.Prepare();
    EXPECT_EQ(query.GetParamCount(), 10);
    for (const char* name : {"Id", "ParentId", "Type", "Attributes"})
        EXPECT_TRUE(query.SetParamAsInteger(name, 1)) << name;
    EXPECT_TRUE(query.SetParamAsInteger("ArchiveId", file));
    EXPECT_TRUE(query.SetParamAsNull("Path"));
    EXPECT_TRUE(query.SetParamAsString("Name", "readme"));
    EXPECT_TRUE(query.SetParamAsNull("Ext"));
    EXPECT_TRUE(query.SetParamAsDouble("FileTime", 2));
    EXPECT_TRUE(query.SetParamAsInteger64("Size", 12));
    query.ExecSQL();
    query.Clear();
    db.CommitTransaction();

    // The volume id becomes the suffix of each per-volume table name.
    const std::string n = std::to_string(volume);
    EXPECT_EQ(CountRows(catalog.Path(), "Folders" + n), 1);
    EXPECT_EQ(CountRows(catalog.Path(), "Files" + n), 1);
    EXPECT_EQ(CountRows(catalog.Path(), "FilesData" + n), 1);
    EXPECT_EQ(CountRows(catalog.Path(), "Archives" + n), 1);

    // The same query object is reused with plain SQL. The values read back (Attributes 10010,
    // LastWriteTime 40000.5, Size 5000000000) come from the two folder updates, not from the
    // insert, which used zeros.
    query.AddSQL("select * from Folders" + n);
    query.Open();
    EXPECT_EQ(query.GetFieldAsInteger("Attributes"), 10010);
    EXPECT_DOUBLE_EQ(query.GetFieldAsDouble("LastWriteTime"), 40000.5);
    EXPECT_EQ(query.GetFieldAsInteger64("Size"), 5000000000LL);
    query.Clear();
    query.AddSQL("select * from Files" + n);
    query.Open();
    EXPECT_EQ(query.GetFieldAsInteger("FileType"), 1);
    EXPECT_EQ(query.GetFieldSize("Comment"), 3);
}

// Deleting both volumes also drops their per-volume tables. The next volume still gets Id 3,
// because the Volumes Id is AUTOINCREMENT and sqlite_sequence keeps the highest id used.
TEST(TalCatalogSchemaTest, VolumeIdsAreNeverReusedAfterDeletion)
{
    TempDir dir;
    CatalogFile catalog(dir);
    EXPECT_EQ(catalog.AddVolume("A", 0, 0, 0), 1);
    EXPECT_EQ(catalog.AddVolume("B", 0, 0, 0), 2);
    TalSQLiteDatabase& db = catalog.Database();
    db.BeginTransaction();
    TalCatalogSchema::DeleteVolume(&db, 1);
    TalCatalogSchema::DeleteVolume(&db, 2);
    db.CommitTransaction();
    EXPECT_EQ(TableNames(db), (std::set<std::string>{"Status", "Volumes", "sqlite_sequence"}));

    EXPECT_EQ(catalog.AddVolume("C", 0, 0, 0), 3);
    EXPECT_EQ(TableNames(db),
              (std::set<std::string>{"Status", "Volumes", "sqlite_sequence", "Folders3", "Files3",
                                     "FilesData3", "Archives3"}));
}

TEST(TalCatalogSchemaTest, FailedVolumeDeletionRollsBackEverything)
{
    TempDir dir;
    CatalogFile catalog(dir);
    const std::int32_t id = catalog.AddVolume("A", 1, 2, 3);
    TalSQLiteDatabase& db = catalog.Database();
    {
        // Lose the archive table so the third drop fails after two succeeded.
        TalSQLiteQuery query(&db);
        // No transaction is open here, so SQLite commits this drop on its own and the rollback
        // below does not restore it.
        query.AddSQL("drop table Archives1");
        query.ExecSQL();
    }
    db.BeginTransaction();
    try
    {
        // The message shows the error is raised while preparing the statement on the missing
        // table. DeleteVolume leaves undoing the two earlier drops to the caller's transaction.
        TalCatalogSchema::DeleteVolume(&db, id);
        ADD_FAILURE() << "deleting a volume without its archive table must fail";
    }
    catch (const TalException& error)
    {
        EXPECT_STREQ(error.what(), "[TalSQLiteQuery::Prepare] no such table: Archives1");
        // Rolling back restores the Volumes row and the two tables dropped before the failure. The
        // checks below then read counts from the restored state.
        db.RollbackTransaction();
    }
    EXPECT_EQ(CountRows(catalog.Path(), "Volumes"), 1);
    EXPECT_EQ(CountRows(catalog.Path(), "Files1"), 0) << "Files1 still exists";
    EXPECT_EQ(CountRows(catalog.Path(), "FilesData1"), 0) << "FilesData1 still exists";
}
