#pragma once

#include "search/TalCatalogSet.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What exists on only one of the chosen volumes (what losing that drive
// would take with it). A file is found on another volume by its checksum
// when both volumes have checksums and the file has one, else by name,
// extension and size.
class TalSingleCopies
{
  public:
    struct File
    {
        const TalCatalogSet::Volume* volume = nullptr;
        std::int32_t fileId = 0;
        std::string path; // full path
        std::int64_t size = 0;
    };

    explicit TalSingleCopies(TalCatalogSet& set);

    // At least two distinct volumes; raises TalException otherwise. Files
    // come volume by volume, each volume's ordered by folder and name; onFile
    // returning false stops. Returns the number of files reported.
    std::int64_t Find(const std::vector<const TalCatalogSet::Volume*>& volumes,
                      const std::function<bool(const File&)>& onFile);

  private:
    TalCatalogSet& _m_Set;
};
