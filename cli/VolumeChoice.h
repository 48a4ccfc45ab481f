#pragma once

#include "search/TalCatalogSet.h"

#include <string>
#include <vector>

// The --volumes A,B and --volume A arguments of duplicates and single-copies.
struct VolumeChoice
{
    std::vector<std::string> names;

    // Takes argv[i] (and its value) when it is one of the two switches; false
    // when it is not. A switch without a value sets missingValue.
    bool Take(int argc, char** argv, int& i, bool& missingValue);
    // The volumes the names stand for; raises TalException for an unknown or
    // ambiguous name.
    std::vector<const TalCatalogSet::Volume*> Resolve(const TalCatalogSet& set) const;
};
