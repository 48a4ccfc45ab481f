/*
 * Helpers the command-line commands share: they find a catalog's volume or folder by a typed name
 * and turn typed folders into the form a catalog records. Names are compared with ASCII case
 * folding only.
 */
#include "cli/CatalogPath.h"

#include "catalog/TalCatalogReads.h"
#include "storage/TalException.h"
#include "storage/TalSQLiteDatabase.h"
#include "storage/TalSQLiteQuery.h"

#include <filesystem>

// Only A-Z are folded. Example: "Film" matches "fILM", but a UTF-8 "Ä" does not match "ä".
bool SameAscii(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::int32_t VolumeIdByName(TalSQLiteDatabase& database, const std::string& name,
                            const std::string& command)
{
    TalSQLiteQuery query(&database);
    TalCatalogStatements::AddTo(query, TalCatalogReads::VolumeNamed());
    query.Prepare();
    query.SetParamAsString("Name", name);
    query.Open();
    // Eof right after Open means that no row has the name.
    if (query.Eof())
        throw TalException("[quarnel-cli " + command + "] No volume named \"" + name +
                           "\" in this catalog!");
    return query.GetFieldAsInteger("Id");
}

std::string AbsoluteFolder(const std::string& typed)
{
    std::error_code error;
    // The error code is ignored; on a failure absolute gives an empty path.
    std::string folder = std::filesystem::absolute(typed, error).lexically_normal().string();
    // This trims any trailing "/" but keeps a lone "/" for the root.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::vector<std::string> PathComponents(const std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    // The appended "/" flushes the last part. Empty parts are dropped, so "/a//b/" gives a and b.
    for (const char c : path + "/")
    {
        if (c != '/')
        {
            part += c;
            continue;
        }
        if (!part.empty())
            parts.push_back(part);
        part.clear();
    }
    return parts;
}
