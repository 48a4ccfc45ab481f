/*
 * Reads one Configuration value by key, giving the empty text or false when the row is absent or
 * the value is null.
 */
#include "import/TalImportSetting.h"

#include "storage/TalSQLiteQuery.h"

namespace
{
void OpenKey(TalSQLiteQuery& query, const char* key)
{
    // Clearing lets the query be rebuilt; the key is pasted into the SQL text rather than bound,
    // so only fixed keys belong here.
    query.Clear();
    query.AddSQL("select * from Configuration");
    query.AddSQL(std::string("where Key = '") + key + "'");
    query.Open();
}
} // namespace

std::string TalImportSetting::ReadText(TalSQLiteDatabase* master, const char* key)
{
    TalSQLiteQuery query(master);
    OpenKey(query, key);
    if (query.Eof())
        return std::string();
    const char* value = query.GetFieldAsString("Value");
    return value != nullptr ? std::string(value) : std::string();
}

bool TalImportSetting::ReadBoolean(TalSQLiteDatabase* master, const char* key)
{
    TalSQLiteQuery query(master);
    OpenKey(query, key);
    return !query.Eof() && query.GetFieldAsBoolean("Value");
}
