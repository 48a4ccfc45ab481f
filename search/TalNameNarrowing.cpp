#include "search/TalNameNarrowing.h"

#include "catalog/TalSearchStatement.h"
#include "core/TalNameGrams.h"

#include <algorithm>

namespace
{
// Past this share of the table's rows a plain read of every row is quicker
// than finding each candidate by its id.
constexpr std::size_t FullReadShare = 4;

std::string JsonList(const std::vector<std::int32_t>& ids)
{
    std::string text = "[";
    for (std::int32_t id : ids)
    {
        if (text.size() > 1)
            text += ',';
        text += std::to_string(id);
    }
    return text + "]";
}

// The usable pieces of a pattern, or none when "like" can already use an
// index for it (then the rows also come in that index's order).
std::vector<std::uint32_t> Pieces(const std::string& pattern, bool anyOrder)
{
    if (!anyOrder && !TalNameGrams::StartsWithWildcard(pattern))
        return {};
    return TalNameGrams::OfPattern(pattern);
}
} // namespace

TalNameNarrowing::TalNameNarrowing(TalSQLiteDatabase* catalog, bool enabled)
    : _m_Catalog(catalog), _m_Enabled(enabled)
{
}

TalNameNarrowing::Outcome TalNameNarrowing::Narrow(TalSearchStatement& statement,
                                                   std::int32_t volumeId, TalNameIndex::Kind names,
                                                   const std::string& namePattern,
                                                   TalNameIndex::Kind exts,
                                                   const std::string& extPattern,
                                                   const std::string& idColumn, bool anyOrder)
{
    if (!_m_Enabled)
        return Outcome::Unchanged;
    // A name that begins with literal characters is found through the name's
    // own index, in its order; so is an extension that begins with some and
    // goes on with a wildcard.
    if (!anyOrder && !TalNameGrams::StartsWithWildcard(namePattern))
        return Outcome::Unchanged;
    if (!anyOrder && !extPattern.empty() && !TalNameGrams::StartsWithWildcard(extPattern) &&
        TalNameGrams::HasWildcard(extPattern))
        return Outcome::Unchanged;
    const std::vector<std::uint32_t> namePieces = Pieces(namePattern, anyOrder);
    // An extension that begins with literal characters is found through the
    // extension's own index, quicker than through a long list of ids.
    const std::vector<std::uint32_t> extPieces =
        extPattern.empty() || (!anyOrder && !TalNameGrams::StartsWithWildcard(extPattern))
            ? std::vector<std::uint32_t>()
            : Pieces(extPattern, anyOrder);
    if (namePieces.empty() && extPieces.empty())
        return Outcome::Unchanged;

    if (_m_CheckedVolume != volumeId)
    {
        _m_CheckedVolume = volumeId;
        _m_Current = TalNameIndex::IsCurrent(_m_Catalog, volumeId);
    }
    if (!_m_Current)
        return Outcome::Unchanged;

    std::vector<std::int32_t> ids;
    if (!namePieces.empty())
        ids = TalNameIndex::Candidates(_m_Catalog, volumeId, names, namePieces);
    if (!extPieces.empty() && (namePieces.empty() || !ids.empty()))
    {
        std::vector<std::int32_t> extIds =
            TalNameIndex::Candidates(_m_Catalog, volumeId, exts, extPieces);
        if (namePieces.empty())
            ids = std::move(extIds);
        else
        {
            std::vector<std::int32_t> both;
            std::set_intersection(ids.begin(), ids.end(), extIds.begin(), extIds.end(),
                                  std::back_inserter(both));
            ids = std::move(both);
        }
    }
    if (ids.empty())
        return Outcome::NoRows;
    if (!anyOrder && ids.size() > 1024 &&
        ids.size() > static_cast<std::size_t>(std::max(ids.back(), 0)) / FullReadShare)
        return Outcome::Unchanged;

    // Before the order line, where there is one.
    auto at = statement.lines.end();
    if (!statement.lines.empty() && statement.lines.back().rfind("order by ", 0) == 0)
        --at;
    statement.lines.insert(at, "and " + idColumn +
                                   " in (select value from json_each(:NameCandidates))");
    statement.parameters.push_back({"NameCandidates", JsonList(ids)});
    return Outcome::Narrowed;
}
