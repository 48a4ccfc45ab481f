/*
 * Test helpers that build throwaway catalog databases and run shell commands against them. The
 * constructor creates an empty file in a TempDir, opens it and writes the catalog schema in one
 * transaction. AddVolume and the free AddTestVolume then add a volume row, create that volume's
 * tables and set its totals, also in one transaction. CommandOutput and ShellQuoted let a test run
 * an external tool such as the sqlite3 shell on the file once the test's own connection is closed.
 */
#include "tests/catalog/CatalogFile.h"

#include "catalog/TalCatalogSchema.h"
#include "catalog/TalCatalogStatements.h"
#include "storage/TalSQLiteQuery.h"

#include <cstdio>

// _m_Path comes from dir.Write, which creates the empty file, so Open has an existing file to
// open. CreateCatalog runs inside a transaction so the whole schema is committed together.
CatalogFile::CatalogFile(const TempDir& dir, const std::string& name,
                         const std::string& catalogName)
    : _m_Path(dir.Write(name, ""))
{
    _m_Database.Open(_m_Path.c_str());
    _m_Database.BeginTransaction();
    TalCatalogSchema::CreateCatalog(&_m_Database, catalogName, 40000.5, "");
    _m_Database.CommitTransaction();
}

// Binds AddTestVolume to this catalog's own connection and returns the new volume's id.
std::int32_t CatalogFile::AddVolume(const std::string& name, std::int32_t folders,
                                    std::int32_t files, std::int64_t size)
{
    return AddTestVolume(_m_Database, name, folders, files, size);
}

// Adds a volume row and returns its id, taken from the last inserted rowid. The volume row must go
// in first because CreateVolumeTables and UpdateVolumeTotals are both keyed by that id. Type,
// Serial and CreationTime are fixed values, and Path is built from the name, so "Music" gives
// "/media/Music/".
std::int32_t AddTestVolume(TalSQLiteDatabase& database, const std::string& name,
                           std::int32_t folders, std::int32_t files, std::int64_t size)
{
    database.BeginTransaction();
    TalSQLiteQuery query(&database);
    TalCatalogStatements::AddTo(query, TalCatalogStatements::InsertVolume());
    query.Prepare();
    query.SetParamAsInteger("Type", 1);
    query.SetParamAsInteger("Serial", 7);
    query.SetParamAsString("Name", name);
    query.SetParamAsDouble("CreationTime", 40000.25);
    query.SetParamAsString("Path", "/media/" + name + "/");
    query.SetParamAsNull("Comment");
    query.ExecSQL();
    const std::int32_t id = database.GetLastInsertedRowIdAsInteger();
    // Clear empties the query before the same object is reused for the next statement.
    query.Clear();
    TalCatalogSchema::CreateVolumeTables(&database, id);
    TalCatalogStatements::AddTo(query, TalCatalogStatements::UpdateVolumeTotals(id));
    query.Prepare();
    query.SetParamAsInteger("FoldersCount", folders);
    query.SetParamAsInteger("FilesCount", files);
    // Size uses the 64-bit setter because volume sizes can pass the 32-bit range, for example
    // 3000000000 in the totals tests.
    query.SetParamAsInteger64("Size", size);
    query.ExecSQL();
    query.Clear();
    database.CommitTransaction();
    return id;
}

// Reads the command's standard output in 4096-byte chunks until fread returns 0. If popen fails,
// the result is an empty string, so a caller cannot tell failure from no output. The exit status
// from pclose is not used.
std::string CommandOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, read);
    pclose(pipe);
    return output;
}

// Wraps the text in single quotes and turns each ' into '\'' (close the quote, add an escaped
// quote, reopen). For example, it's becomes 'it'\''s'. Everything else passes through unchanged
// inside the quotes.
std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
