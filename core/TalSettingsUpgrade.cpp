/*
 * Upgrades a master database once: a row under OtherArchiveListKey means done, otherwise one
 * transaction adds that row, appends the missing new compressions to an existing "KnownTarExt"
 * list through Merged, and adds the import options row when it is absent. Insert and Update each
 * write one Configuration row by key, with bound parameters.
 */
#include "core/TalSettingsUpgrade.h"

#include "core/TalSettings.h"
#include "storage/TalSQLiteQuery.h"
#include "storage/TalTransaction.h"

#include <optional>
#include <sstream>
#include <string>

namespace
{
void Insert(TalSQLiteDatabase* master, const char* key, const std::string& value)
{
    TalSQLiteQuery query(master);
    query.AddSQL("insert into Configuration (Key, Value)");
    query.AddSQL("values (:Key, :Value)");
    query.Prepare();
    query.SetParamAsString("Key", key);
    query.SetParamAsString("Value", value);
    query.ExecSQL();
}

void Update(TalSQLiteDatabase* master, const char* key, const std::string& value)
{
    TalSQLiteQuery query(master);
    query.AddSQL("update Configuration");
    query.AddSQL("set Value = :Value");
    query.AddSQL("where Key = :Key");
    query.Prepare();
    query.SetParamAsString("Key", key);
    query.SetParamAsString("Value", value);
    query.ExecSQL();
}

// The stored list with every extension of additions it lacks appended, in order.
std::string Merged(const std::string& stored, const std::string& additions)
{
    std::string merged = stored;
    std::stringstream items(additions);
    for (std::string item; std::getline(items, item, ',');)
    {
        // Both sides are wrapped in commas so that only whole items match: stored "tar,txz" with
        // item "xz" searches ",xz," in ",tar,txz," and does not find it, so "xz" is appended; an
        // empty stored list takes the first item without a comma.
        if (("," + merged + ",").find("," + item + ",") != std::string::npos)
            continue;
        merged += merged.empty() ? item : "," + item;
    }
    return merged;
}
} // namespace

bool TalSettingsUpgrade::Apply(TalSQLiteDatabase* master)
{
    TalSettings settings(master);
    // Any stored value under this key, checked before the transaction, ends it here with nothing
    // written.
    if (settings.FindString(OtherArchiveListKey))
        return false;
    TalTransaction::InTransaction(
        master,
        [&]
        {
            Insert(master, OtherArchiveListKey, OtherArchiveExtensions);
            // A database without a TAR list lists no TAR archives; that stays the user's choice.
            if (const std::optional<std::string> tar = settings.FindString("KnownTarExt"))
            {
                const std::string merged = Merged(*tar, NewTarExtensions);
                // A list that already holds every addition is not rewritten.
                if (merged != *tar)
                    Update(master, "KnownTarExt", merged);
            }
            if (!settings.FindString(ImportOptionsExtraKey))
                Insert(master, ImportOptionsExtraKey, ImportOptionsExtraDefault);
        });
    return true;
}
