/*
 * Writes catalog rows for tests through the catalog's own statements. The first constructor
 * creates a new catalog on a connection it owns; the second writes through a connection the caller
 * keeps. Before each write, Begin opens a transaction only when none is open and remembers that it
 * did, so Commit ends only a transaction this object began. Folder, file, thumbnail and entry
 * inserts share one cached prepared statement, chosen by kind and volume; volume-level writes drop
 * that cache and prepare their own. Commit and the destructor drop the cache and commit.
 */
#include "tests/support/TestCatalog.h"

#include "catalog/TalCatalogSchema.h"
#include "catalog/TalCatalogStatements.h"

#include <fstream>

namespace
{
// An absent value becomes SQL NULL, while an empty string is stored as an empty string.
void BindText(TalSQLiteQuery& query, const char* name, const std::optional<std::string>& text)
{
    if (text)
        query.SetParamAsString(name, *text);
    else
        query.SetParamAsNull(name);
}

// An empty string is stored as NULL, so an empty blob can never be stored.
void BindBlob(TalSQLiteQuery& query, const char* name, const std::string& bytes)
{
    if (bytes.empty())
        query.SetParamAsNull(name);
    else
        query.SetParamAsBlob(name, bytes.data(), static_cast<std::int32_t>(bytes.size()));
}
} // namespace

// _m_Database takes the owned pointer, which works because _m_Owned is declared before it and is
// already built.
TestCatalog::TestCatalog(const std::string& file, const std::string& catalogName,
                         const std::string& comment)
    : _m_Path(file),
      _m_Owned(std::make_unique<TalSQLiteDatabase>(TalSQLiteDatabase::LeaveThreadingAsIs,
                                                   TalSQLiteDatabase::DefaultBusyTimeout)),
      _m_Database(_m_Owned.get())
{
    // Append mode creates the file when it is missing and leaves an existing file's bytes alone;
    // the temporary stream closes again at the end of the statement.
    std::ofstream{file, std::ios::app}; // the connection never creates files
    _m_Database->Open(file.c_str());
    // The schema goes into the transaction opened here and is only written by Commit or the
    // destructor.
    Begin();
    TalCatalogSchema::CreateCatalog(_m_Database, catalogName, 40000.5, comment);
}

// _m_Owned stays empty here, so the caller's connection must outlive this object.
TestCatalog::TestCatalog(TalSQLiteDatabase& database)
    : _m_Path(database.GetFileName()), _m_Database(&database)
{
}

TestCatalog::~TestCatalog()
{
    // Commits only when this object opened the transaction; a borrowed transaction is left open.
    Commit();
}

void TestCatalog::Begin()
{
    // If the caller already has a transaction, _m_BeganHere stays false, so Commit leaves that
    // transaction to the caller.
    if (_m_Database->GetInTransaction())
        return;
    _m_Database->BeginTransaction();
    _m_BeganHere = true;
}

void TestCatalog::Commit()
{
    // Drops the cached statement, so the next insert prepares it again.
    _m_Query.reset();
    _m_Key.clear();
    // A transaction the caller opened is the caller's to end.
    if (_m_BeganHere && _m_Database->GetInTransaction())
        _m_Database->CommitTransaction();
    // Cleared even when nothing was committed, so a transaction someone else opens later is never
    // ended here.
    _m_BeganHere = false;
}

// The cache key joins kind and volume, e.g. "file" and 3 give "file3". A different kind or volume
// prepares a new statement, so alternating AddFolder and AddFile re-prepares on every call. Any
// key other than the three named ones gets the archive entry insert.
TalSQLiteQuery& TestCatalog::Statement(const std::string& key, std::int32_t volumeId)
{
    Begin();
    const std::string wanted = key + std::to_string(volumeId);
    if (_m_Key != wanted)
    {
        _m_Query = std::make_unique<TalSQLiteQuery>(_m_Database);
        TalCatalogStatements::Lines lines;
        if (key == "folder")
            lines = TalCatalogStatements::InsertFolder(volumeId);
        else if (key == "file")
            lines = TalCatalogStatements::InsertFile(volumeId);
        else if (key == "thumbnail")
            lines = TalCatalogStatements::InsertThumbnail(volumeId);
        else
            lines = TalCatalogStatements::InsertArchiveEntry(volumeId);
        TalCatalogStatements::AddTo(*_m_Query, lines);
        _m_Query->Prepare();
        _m_Key = wanted;
    }
    // Reset runs before the statement is handed out, so the same prepared statement can run once
    // more.
    _m_Query->Reset();
    return *_m_Query;
}

std::int32_t TestCatalog::AddVolume(const std::string& name, std::int32_t type,
                                    const std::string& path, const std::string& comment,
                                    double creationTime)
{
    // The cached insert is dropped before this statement is prepared and the new volume's tables
    // are created; the next row insert prepares anew.
    _m_Query.reset();
    _m_Key.clear();
    Begin();
    TalSQLiteQuery query(_m_Database);
    TalCatalogStatements::AddTo(query, TalCatalogStatements::InsertVolume());
    query.Prepare();
    query.SetParamAsInteger("Type", type);
    query.SetParamAsInteger("Serial", 1234);
    query.SetParamAsString("Name", name);
    query.SetParamAsDouble("CreationTime", creationTime);
    // An empty path becomes "/media/NAME/", e.g. "Another" gives "/media/Another/"; an empty
    // comment is stored as NULL.
    query.SetParamAsString("Path", path.empty() ? "/media/" + name + "/" : path);
    BindText(query, "Comment",
             comment.empty() ? std::nullopt : std::optional<std::string>(comment));
    query.ExecSQL();
    // The new row id names the volume's own tables, so AddVolume must come before any folder, file
    // or entry insert for that volume.
    const std::int32_t id = _m_Database->GetLastInsertedRowIdAsInteger();
    TalCatalogSchema::CreateVolumeTables(_m_Database, id);
    return id;
}

void TestCatalog::SetVolumeTotals(std::int32_t volumeId, std::int32_t folders, std::int32_t files,
                                  std::int64_t size)
{
    _m_Query.reset();
    _m_Key.clear();
    Begin();
    TalSQLiteQuery query(_m_Database);
    TalCatalogStatements::AddTo(query, TalCatalogStatements::UpdateVolumeTotals(volumeId));
    query.Prepare();
    query.SetParamAsInteger("FoldersCount", folders);
    query.SetParamAsInteger("FilesCount", files);
    query.SetParamAsInteger64("Size", size);
    query.ExecSQL();
}

std::int32_t TestCatalog::AddFolder(std::int32_t volumeId, const Folder& folder)
{
    TalSQLiteQuery& query = Statement("folder", volumeId);
    query.SetParamAsInteger("ParentId", folder.parentId);
    query.SetParamAsString("Name", folder.name);
    query.SetParamAsString("Path", folder.path);
    // Unset times are derived from the last write: 40001 gives creation 40000 and last access
    // 40002. A folder's comment is always NULL.
    query.SetParamAsDouble("CreationTime", folder.creationTime.value_or(folder.lastWriteTime - 1));
    query.SetParamAsDouble("LastAccessTime",
                           folder.lastAccessTime.value_or(folder.lastWriteTime + 1));
    query.SetParamAsDouble("LastWriteTime", folder.lastWriteTime);
    query.SetParamAsInteger("Attributes", folder.attributes);
    query.SetParamAsInteger("FoldersCount", folder.folders);
    query.SetParamAsInteger("FilesCount", folder.files);
    query.SetParamAsInteger64("Size", folder.size);
    query.SetParamAsNull("Comment");
    query.ExecSQL();
    // The new row id is what callers pass as parentId for the folder's contents.
    return _m_Database->GetLastInsertedRowIdAsInteger();
}

std::int32_t TestCatalog::AddFile(std::int32_t volumeId, const File& file)
{
    TalSQLiteQuery& query = Statement("file", volumeId);
    query.SetParamAsInteger("ParentId", file.parentId);
    query.SetParamAsString("Name", file.name);
    BindText(query, "Ext", file.ext);
    query.SetParamAsDouble("CreationTime", file.creationTime.value_or(file.lastWriteTime - 1));
    query.SetParamAsDouble("LastAccessTime", file.lastAccessTime.value_or(file.lastWriteTime + 1));
    query.SetParamAsDouble("LastWriteTime", file.lastWriteTime);
    query.SetParamAsInteger("Attributes", file.attributes);
    query.SetParamAsInteger64("Size", file.size);
    query.SetParamAsInteger("FileType", file.fileType);
    BindBlob(query, "Comment", file.comment);
    query.ExecSQL();
    return _m_Database->GetLastInsertedRowIdAsInteger();
}

// The thumbnail insert returns no id; fileId must be a row id returned by AddFile.
void TestCatalog::AddThumbnail(std::int32_t volumeId, std::int32_t fileId, std::int32_t dataType,
                               const std::string& compressedData)
{
    TalSQLiteQuery& query = Statement("thumbnail", volumeId);
    query.SetParamAsInteger("FileId", fileId);
    query.SetParamAsInteger("DataType", dataType);
    BindBlob(query, "Data", compressedData);
    query.ExecSQL();
}

void TestCatalog::AddEntry(std::int32_t volumeId, std::int32_t archiveId, const Entry& entry)
{
    TalSQLiteQuery& query = Statement("entry", volumeId);
    query.SetParamAsInteger("Id", entry.id);
    query.SetParamAsInteger("ParentId", entry.parentId);
    query.SetParamAsInteger("ArchiveId", archiveId);
    query.SetParamAsInteger("Type", entry.type);
    // Only folder entries (type 0) store a path; for any other type the column is NULL, whatever
    // entry.path holds. The entry id comes from the caller, so no row id is returned.
    BindText(query, "Path",
             entry.type == 0 ? std::optional<std::string>(entry.path) : std::nullopt);
    query.SetParamAsString("Name", entry.name);
    BindText(query, "Ext", entry.ext);
    query.SetParamAsDouble("FileTime", entry.fileTime);
    query.SetParamAsInteger("Attributes", entry.attributes);
    query.SetParamAsInteger64("Size", entry.size);
    query.ExecSQL();
}
