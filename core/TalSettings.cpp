/*
 * Reads and writes single Configuration rows through TalSQLiteQuery. Every read opens a fresh
 * query on the key's row and treats Eof as a missing row. Every write goes through Write, which
 * checks all keys before opening a transaction. It then prepares one statement per value, binding
 * the value to a parameter named by the key, and commits only after all of them ran.
 */
#include "core/TalSettings.h"

#include "platform/TalMessageSink.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"
#include "storage/TalTransaction.h"

#include <cstring>
#include <memory>

namespace
{
std::string KeyLine(const char* key)
{
    // A null, empty or quoted key throws before any SQL is built; the key is spliced into the
    // text, where a quote would end the literal.
    if (key == nullptr || key[0] == '\0' || std::strchr(key, '\'') != nullptr)
        throw TalException("[TalSettings::KeyLine] Invalid configuration key!");
    return std::string("where Key = '") + key + "'";
}

// Leaves the query on the key's row (or at its end when there is none).
void OpenKey(TalSQLiteQuery& query, const char* key)
{
    query.AddSQL("select * from Configuration");
    query.AddSQL(KeyLine(key));
    query.Open();
}
} // namespace

TalSettings::TalSettings(TalSQLiteDatabase* masterDatabase) : _m_Database(masterDatabase) {}

std::optional<std::int32_t> TalSettings::FindInteger(const char* key)
{
    TalSQLiteQuery query(_m_Database);
    OpenKey(query, key);
    if (query.Eof())
        return std::nullopt;
    return query.GetFieldAsInteger("Value");
}

std::int32_t TalSettings::ReadInteger(const char* key)
{
    return FindInteger(key).value_or(0);
}

bool TalSettings::ReadBoolean(const char* key)
{
    TalSQLiteQuery query(_m_Database);
    OpenKey(query, key);
    // Eof is tested first, so a missing row reads as false without touching the field.
    return !query.Eof() && query.GetFieldAsBoolean("Value");
}

std::string TalSettings::ReadString(const char* key)
{
    return FindString(key).value_or(std::string());
}

std::optional<std::string> TalSettings::FindString(const char* key)
{
    TalSQLiteQuery query(_m_Database);
    OpenKey(query, key);
    if (query.Eof())
        return std::nullopt;
    const char* value = query.GetFieldAsString("Value");
    // A NULL field may come back as a null pointer; it reads as the empty text, not as a missing
    // row.
    return std::string(value != nullptr ? value : "");
}

bool TalSettings::WriteInteger(const char* key, std::int32_t value)
{
    return Write({{key, Kind::Integer, value, {}}});
}

bool TalSettings::WriteBoolean(const char* key, bool value)
{
    // A boolean travels as 1 or 0 in number until Write binds it as a boolean.
    return Write({{key, Kind::Boolean, value ? 1 : 0, {}}});
}

bool TalSettings::WriteString(const char* key, const std::string& value)
{
    return Write({{key, Kind::Text, 0, value}});
}

bool TalSettings::WriteStrings(const std::vector<std::pair<const char*, std::string>>& values)
{
    std::vector<Value> texts;
    for (const auto& [key, text] : values)
        texts.push_back({key, Kind::Text, 0, text});
    return Write(texts);
}

bool TalSettings::WriteOwnStrings(const std::vector<std::pair<const char*, std::string>>& values)
{
    std::vector<Value> texts;
    for (const auto& [key, text] : values)
        texts.push_back({key, Kind::Text, 0, text});
    return Write(texts, true);
}

bool TalSettings::Write(const std::vector<Value>& values, bool addMissingRows)
{
    std::unique_ptr<TalSQLiteQuery> query;
    std::optional<TalTransaction> transaction;
    std::vector<std::string> keyLines;
    // Key checks and setup have their own try: an invalid key or a transaction that cannot start
    // is reported before any row is touched.
    try
    {
        for (const Value& value : values)
            keyLines.push_back(KeyLine(value.key));
        query = std::make_unique<TalSQLiteQuery>(_m_Database);
        transaction.emplace(_m_Database);
    }
    catch (const TalException& error)
    {
        TalMessageSink::ShowError(error.GetMessage());
        return false;
    }
    try
    {
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            const Value& value = values[i];
            query->Clear();
            // The upsert needs Key to be unique, since SQLite accepts an ON CONFLICT target only
            // on a unique index or primary key. It binds both :Key and the parameter named by the
            // key.
            if (addMissingRows)
            {
                query->AddSQL("insert into Configuration (Key, Value)");
                query->AddSQL(std::string("values (:Key, :") + value.key + ")");
                query->AddSQL("on conflict (Key) do update set Value = excluded.Value");
                query->Prepare();
                query->SetParamAsString("Key", value.key);
            }
            else
            {
                query->AddSQL("update Configuration");
                query->AddSQL(std::string("set Value = :") + value.key);
                // Built before the transaction started, so no key check can fail inside it.
                query->AddSQL(keyLines[i]);
                query->Prepare();
            }
            if (value.kind == Kind::Integer)
                query->SetParamAsInteger(value.key, value.number);
            else if (value.kind == Kind::Boolean)
                query->SetParamAsBoolean(value.key, value.number != 0);
            else
                query->SetParamAsString(value.key, value.text);
            query->ExecSQL();
        }
        // The query is released before the transaction is committed, as in the failure path before
        // it is dropped.
        query.reset();
        transaction->Commit();
        return true;
    }
    catch (const TalException& error)
    {
        query.reset();
        // Ended without Commit, so none of this call's values are committed.
        transaction.reset();
        TalMessageSink::ShowError(error.GetMessage());
        return false;
    }
}
