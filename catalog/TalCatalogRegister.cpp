/*
 * Keeps the master database's list of catalogs. Each method opens its own query on the shared
 * connection and binds every value. Rows come back as Entry values, with NULL text turned into
 * empty strings.
 */
#include "catalog/TalCatalogRegister.h"

#include "catalog/TalCatalogText.h"
#include "storage/TalSQLiteQuery.h"

namespace
{
std::string Text(const char* value)
{
    return value != nullptr ? value : "";
}
} // namespace

std::string TalCatalogRegister::NameOfNodeText(const std::string& nodeText)
{
    // The marker is trimmed once. "Docs [INVALID CATALOG]" is cut at the marker and yields "Docs";
    // text without the marker is only trimmed.
    static const std::string marker = TalCatalogText::Trim(InvalidMarker);
    const std::string::size_type at = nodeText.find(marker);
    return TalCatalogText::Trim(at == std::string::npos ? nodeText : nodeText.substr(0, at));
}

TalCatalogRegister::TalCatalogRegister(TalSQLiteDatabase* master) : _m_Master(master) {}

std::vector<TalCatalogRegister::Entry> TalCatalogRegister::List()
{
    std::vector<Entry> entries;
    TalSQLiteQuery query(_m_Master);
    query.AddSQL("select * from Catalogs order by Name");
    query.Open();
    std::int32_t lastRead = 0;
    while (!query.Eof())
    {
        // Only a row number not seen before is recorded, so a Next that leaves the cursor on the
        // same row adds no duplicate entry.
        if (query.GetRecNo() != lastRead) // a busy Next stays on the row
        {
            lastRead = query.GetRecNo();
            entries.push_back({query.GetFieldAsInteger("Id"), Text(query.GetFieldAsString("Name")),
                               Text(query.GetFieldAsString("Path"))});
        }
        query.Next();
    }
    return entries;
}

std::optional<TalCatalogRegister::Entry>
TalCatalogRegister::FindByName(const std::string& name, std::optional<std::int32_t> exceptId)
{
    TalSQLiteQuery query(_m_Master);
    query.AddSQL("select * from Catalogs");
    query.AddSQL("where Name = :Name");
    // The Id condition and its binding must both be present or both absent, hence the two matching
    // checks.
    if (exceptId)
        query.AddSQL("and Id != :Id");
    query.Prepare();
    query.SetParamAsString("Name", name);
    if (exceptId)
        query.SetParamAsInteger("Id", *exceptId);
    query.Open();
    // A record number below 1 means the query returned no row; otherwise only the first row is
    // read.
    if (query.GetRecNo() < 1)
        return std::nullopt;
    return Entry{query.GetFieldAsInteger("Id"), Text(query.GetFieldAsString("Name")),
                 Text(query.GetFieldAsString("Path"))};
}

void TalCatalogRegister::Insert(const std::string& name, const std::string& path)
{
    TalSQLiteQuery query(_m_Master);
    query.AddSQL("insert into Catalogs (Name, Path)");
    query.AddSQL("values");
    query.AddSQL("(:Name, :Path);");
    query.Prepare();
    query.SetParamAsString("Name", name);
    query.SetParamAsString("Path", path);
    query.ExecSQL();
}

void TalCatalogRegister::RenameById(std::int32_t id, const std::string& newName)
{
    TalSQLiteQuery query(_m_Master);
    query.AddSQL("update Catalogs");
    query.AddSQL("set Name = :Name");
    query.AddSQL("where Id = :Id");
    query.Prepare();
    query.SetParamAsString("Name", newName);
    query.SetParamAsInteger("Id", id);
    query.ExecSQL();
}

void TalCatalogRegister::RenameByName(const std::string& oldName, const std::string& newName)
{
    TalSQLiteQuery query(_m_Master);
    query.AddSQL("update Catalogs");
    query.AddSQL("set Name = :Name");
    // Matches by name, so every row with the old name is renamed.
    query.AddSQL("where Name = :OldName");
    query.Prepare();
    query.SetParamAsString("Name", newName);
    query.SetParamAsString("OldName", oldName);
    query.ExecSQL();
}

void TalCatalogRegister::Remove(const std::string& name)
{
    TalSQLiteQuery query(_m_Master);
    query.AddSQL("delete from Catalogs");
    // Deletes every row with that name, not just one.
    query.AddSQL("where Name = :Name");
    query.Prepare();
    query.SetParamAsString("Name", name);
    query.ExecSQL();
}
