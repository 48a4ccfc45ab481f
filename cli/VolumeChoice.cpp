/*
 * Gathers volume names from --volume, whose value is taken whole, and from --volumes, which is
 * split at commas with empty pieces dropped. Resolve maps each name to a volume of the catalog
 * set, in the order given.
 */
#include "cli/VolumeChoice.h"

#include <cstring>

bool VolumeChoice::Take(int argc, char** argv, int& i, bool& missingValue)
{
    const bool list = std::strcmp(argv[i], "--volumes") == 0;
    if (!list && std::strcmp(argv[i], "--volume") != 0)
        return false;
    if (i + 1 >= argc)
    {
        missingValue = true;
        return true;
    }
    const std::string value = argv[++i];
    if (!list)
    {
        names.push_back(value);
        return true;
    }
    std::string::size_type start = 0;
    for (;;)
    {
        const auto comma = value.find(',', start);
        // With no comma left, comma - start exceeds the remaining length and substr takes all of
        // it; "A,,B" yields A and B.
        const std::string name = value.substr(start, comma - start);
        if (!name.empty())
            names.push_back(name);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return true;
}

std::vector<const TalCatalogSet::Volume*> VolumeChoice::Resolve(const TalCatalogSet& set) const
{
    std::vector<const TalCatalogSet::Volume*> volumes;
    for (const std::string& name : names)
        volumes.push_back(&set.Find(name));
    return volumes;
}
