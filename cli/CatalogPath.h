#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TalSQLiteDatabase;

// Names typed on the command line matched against a catalog: exactly as typed
// first, otherwise ignoring ASCII case as the catalog's own comparisons do.
bool SameAscii(const std::string& a, const std::string& b);

template <typename Item, typename NameOf>
const Item* FindByName(const std::vector<Item>& items, const std::string& wanted, NameOf nameOf)
{
    for (const Item& item : items)
        if (nameOf(item) == wanted)
            return &item;
    for (const Item& item : items)
        if (SameAscii(nameOf(item), wanted))
            return &item;
    return nullptr;
}

// The volume's Id; raises TalException naming the command when there is none.
std::int32_t VolumeIdByName(TalSQLiteDatabase& database, const std::string& name,
                            const std::string& command);

// A folder typed on the command line made absolute, without a trailing "/":
// catalogs record where a volume was found.
std::string AbsoluteFolder(const std::string& typed);

// The non-empty parts of a path typed with "/".
std::vector<std::string> PathComponents(const std::string& path);
