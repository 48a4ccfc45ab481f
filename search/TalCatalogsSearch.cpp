/*
 * Runs one set of criteria over each catalog connection in list order, building a fresh TalSearch
 * per catalog with the shared progress routine, name-index and archive settings. Rows pass through
 * a wrapper that stamps each one with its catalog index before the caller's observer sees it.
 */
#include "search/TalCatalogsSearch.h"

namespace
{
// Marks each row with its catalog on the way to the caller's observer.
class Marking : public TalSearchObserver
{
  public:
    explicit Marking(TalSearchObserver& to) : _m_To(to) {}
    void OnResult(const TalSearchResult& result) override
    {
        TalSearchResult marked = result;
        marked.catalog = catalog;
        _m_To.OnResult(marked);
    }
    bool StopRequested() override { return _m_To.StopRequested(); }
    std::size_t catalog = 0;

  private:
    TalSearchObserver& _m_To;
};
} // namespace

TalCatalogsSearch::TalCatalogsSearch(std::vector<TalSQLiteDatabase*> catalogs,
                                     TalSQLiteDatabase::ProgressRoutine progress)
    : _m_Catalogs(std::move(catalogs)), _m_Progress(progress)
{
}

TalSearch::Counts TalCatalogsSearch::Run(const TalSearchCriteria& criteria,
                                         TalSearchObserver& observer, std::size_t scopeCatalog)
{
    TalSearch::Counts total;
    Marking marking(observer);
    // The stop request is checked before each catalog, so a stop ends the loop without starting
    // the next search.
    for (std::size_t i = 0; i < _m_Catalogs.size() && !observer.StopRequested(); ++i)
    {
        // Any scope other than CatalogScope skips every index but scopeCatalog: with three
        // catalogs and scopeCatalog 1, only index 1 runs.
        if (criteria.scope != TalSearchCriteria::CatalogScope && i != scopeCatalog)
            continue;
        marking.catalog = i;
        TalSearch search(_m_Catalogs[i], _m_Progress);
        search.SetNameIndex(_m_UseNameIndex);
        search.SetArchives(_m_Archives);
        const TalSearch::Counts counts = search.Run(criteria, marking);
        total.folders += counts.folders;
        total.files += counts.files;
    }
    total.stopped = observer.StopRequested();
    return total;
}
