#pragma once

#include "search/TalSearch.h"

#include <cstddef>
#include <vector>

// One search over several catalogs, one after the other, each on its own
// connection (the caller's); each result says which catalog it came from
// (TalSearchResult::catalog, the index in the list). A search scoped to a
// volume or folder runs on scopeCatalog alone.
class TalCatalogsSearch
{
  public:
    explicit TalCatalogsSearch(std::vector<TalSQLiteDatabase*> catalogs,
                               TalSQLiteDatabase::ProgressRoutine progress = nullptr);

    void SetNameIndex(bool use) { _m_UseNameIndex = use; }
    void SetArchives(bool search) { _m_Archives = search; }

    // Raises what TalSearch::Run raises, naming no catalog; the rows found
    // before stay with the observer.
    TalSearch::Counts Run(const TalSearchCriteria& criteria, TalSearchObserver& observer,
                          std::size_t scopeCatalog = 0);

  private:
    std::vector<TalSQLiteDatabase*> _m_Catalogs;
    TalSQLiteDatabase::ProgressRoutine _m_Progress;
    bool _m_UseNameIndex = true;
    bool _m_Archives = false;
};
