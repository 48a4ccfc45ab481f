#pragma once

#include "search/TalSearchResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TalSQLiteDatabase;

// "Find same content": the files of a catalog whose checksum equals that of
// one of its files, as search results.
class TalSameContent
{
  public:
    explicit TalSameContent(TalSQLiteDatabase* catalog);

    // The file's checksum; none when its volume or the file has none.
    std::optional<std::string> Checksum(std::int32_t volumeId, std::int32_t fileId);
    // Every file with that checksum in the catalog's volumes that have
    // checksums, the given file among them, volume by volume.
    std::vector<TalSearchResult> Find(const std::string& checksum);

  private:
    TalSQLiteDatabase* _m_Catalog;
};
