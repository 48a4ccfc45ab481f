/*
 * Builds comma-wrapped extension lists and file match keys, so that membership is a single
 * substring search. Load fills every list from the settings, using the key at its Kind's index.
 */
#include "import/TalExtensionLists.h"

#include "catalog/TalCatalogFileName.h"
#include "core/TalSettings.h"

namespace
{
const char* const Keys[TalExtensionLists::KindCount] = {
    "KnownImageExt", "KnownMediaExt", "KnownAppExt",         "KnownHtmlExt",
    "KnownTextExt",  "KnownZipExt",   "KnownRarExt",         "KnownPdfExt",
    "KnownIsoExt",   "KnownTarExt",   "KnownOtherArchiveExt"};
} // namespace

const char* TalExtensionLists::Key(Kind kind)
{
    return Keys[kind];
}

std::string TalExtensionLists::MatchKey(const std::string& fileName)
{
    const TalCatalogFileName split = TalCatalogFileName::Split(fileName);
    if (!split.Ext)
        return std::string();
    std::string key = "," + *split.Ext + ",";
    // Only ASCII capitals are lowered and other bytes stay as they are, so "Photo.JPG" gives
    // ",jpg,".
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

void TalExtensionLists::SetStored(Kind kind, const std::string& storedValue)
{
    _m_Lists[kind] = "," + storedValue + ",";
}

bool TalExtensionLists::Contains(Kind kind, const std::string& matchKey) const
{
    // For the list ",jpg,png," the key ",png," is found while ",pn," is not, because the commas
    // bound each entry.
    return !matchKey.empty() && _m_Lists[kind].find(matchKey) != std::string::npos;
}

void TalExtensionLists::Load(TalSQLiteDatabase* master)
{
    TalSettings settings(master);
    for (std::size_t kind = 0; kind < KindCount; ++kind)
        SetStored(static_cast<Kind>(kind), settings.ReadString(Keys[kind]));
}
