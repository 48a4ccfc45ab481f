/*
 * Reads and writes the Catalogs table of the master database through one short-lived
 * TalSQLiteQuery per call, its SQL joined from pieces with AddSQL. Reads turn each row into an
 * Entry through CurrentEntry. Writes and FindByName prepare the statement first and set its
 * parameters after, so names and paths are bound values, never part of the SQL text. Apart from
 * the database pointer, nothing is kept between calls.
 */
#include "actions/TalCatalogRegister.h"

#include "storage/TalSQLiteQuery.h"

namespace
{
// Copies the query's current row. A NULL Name or Path comes back as an empty string, so an Entry
// never holds text from a null pointer.
TalCatalogRegister::Entry CurrentEntry(TalSQLiteQuery& query)
{
    TalCatalogRegister::Entry entry;
    entry.id = query.GetFieldAsInteger("Id");
    const char* name = query.GetFieldAsString("Name");
    const char* path = query.GetFieldAsString("Path");
    entry.name = name != nullptr ? name : "";
    entry.path = path != nullptr ? path : "";
    return entry;
}
} // namespace

// Keeps the pointer it is given; every method below builds its query on it.
TalCatalogRegister::TalCatalogRegister(TalSQLiteDatabase* masterDatabase)
    : _m_Database(masterDatabase)
{
}

std::vector<TalCatalogRegister::Entry> TalCatalogRegister::List()
{
    TalSQLiteQuery query(_m_Database);
    query.AddSQL("select * from Catalogs order by Name");
    query.Open();
    std::vector<Entry> entries;
    // Walks from the first row to Eof, so an empty table gives an empty vector.
    while (!query.Eof())
    {
        entries.push_back(CurrentEntry(query));
        query.Next();
    }
    return entries;
}

void TalCatalogRegister::Register(const std::string& name, const std::string& path)
{
    TalSQLiteQuery query(_m_Database);
    query.AddSQL("insert into Catalogs (Name, Path)");
    query.AddSQL("values");
    query.AddSQL("(:Name, :Path);");
    // As in every statement here that takes parameters, Prepare runs before the SetParam calls
    // that fill :Name and :Path.
    query.Prepare();
    query.SetParamAsString("Name", name);
    query.SetParamAsString("Path", path);
    query.ExecSQL();
}

std::optional<TalCatalogRegister::Entry>
TalCatalogRegister::FindByName(const std::string& name, std::optional<std::int32_t> exceptId)
{
    TalSQLiteQuery query(_m_Database);
    query.AddSQL("select * from Catalogs");
    query.AddSQL("where Name = :Name");
    // The extra condition and its binding depend on the same test, so the SQL and its parameters
    // always match. For example, FindByName("Films", 4) finds a catalog named Films whose Id is
    // not 4.
    if (exceptId)
        query.AddSQL("and Id != :Id");
    query.Prepare();
    query.SetParamAsString("Name", name);
    if (exceptId)
        query.SetParamAsInteger("Id", *exceptId);
    query.Open();
    // Only the row the query is on after Open is returned; no matching row gives nullopt.
    if (query.Eof())
        return std::nullopt;
    return CurrentEntry(query);
}

void TalCatalogRegister::RenameById(std::int32_t id, const std::string& newName)
{
    TalSQLiteQuery query(_m_Database);
    query.AddSQL("update Catalogs");
    query.AddSQL("set Name = :Name");
    query.AddSQL("where Id = :Id");
    query.Prepare();
    query.SetParamAsString("Name", newName);
    query.SetParamAsInteger("Id", id);
    query.ExecSQL();
}

// Changes every row whose name equals oldName; if no row matches, nothing changes and no error
// arises here.
void TalCatalogRegister::RenameByName(const std::string& oldName, const std::string& newName)
{
    TalSQLiteQuery query(_m_Database);
    query.AddSQL("update Catalogs");
    query.AddSQL("set Name = :Name");
    query.AddSQL("where Name = :OldName");
    query.Prepare();
    query.SetParamAsString("Name", newName);
    query.SetParamAsString("OldName", oldName);
    query.ExecSQL();
}

// Deletes by name; a name that is not registered deletes no row.
void TalCatalogRegister::Remove(const std::string& name)
{
    TalSQLiteQuery query(_m_Database);
    query.AddSQL("delete from Catalogs");
    query.AddSQL("where Name = :Name");
    query.Prepare();
    query.SetParamAsString("Name", name);
    query.ExecSQL();
}
