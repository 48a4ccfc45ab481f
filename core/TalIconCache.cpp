/*
 * Caches icon ids under the extension as given and under its normalised spelling, so a later
 * differently spelled extension finds the entry without another query.
 */
#include "core/TalIconCache.h"

#include "core/MimeLookup.h"

TalIconCache::TalIconCache(TalSQLiteDatabase* masterDatabase) : _m_MasterDatabase(masterDatabase) {}

std::int32_t TalIconCache::IconOf(const std::string& extension)
{
    const auto found = _m_Icons.find(extension);
    if (found != _m_Icons.end())
        return found->second;
    // Spellings of one extension share the lookup.
    const std::string normalized = NormalizeExtension(extension);
    const auto known = _m_Icons.find(normalized);
    if (known != _m_Icons.end())
        return _m_Icons.emplace(extension, known->second).first->second;
    const std::int32_t icon = IconIdOfExtension(_m_MasterDatabase, normalized);
    // A 0 from a database failure is returned but not stored, so the next call for that extension
    // queries again.
    if (icon != 0)
    {
        _m_Icons.emplace(normalized, icon);
        _m_Icons.emplace(extension, icon);
    }
    return icon;
}
