#pragma once

#include "catalog/TalNameIndex.h"

#include <cstdint>
#include <string>

struct TalSearchStatement;
class TalSQLiteDatabase;

// Narrows a search statement of one volume to the rows the name index says can
// match, with a condition on their ids; every other condition of the statement
// still runs on them, so the rows found are the statement's own. A statement
// is left as it is where the index cannot help or could change the order of
// the rows (a pattern that an index on the column already serves).
class TalNameNarrowing
{
  public:
    enum class Outcome
    {
        Unchanged,
        Narrowed,
        NoRows // no row can match: the statement need not run
    };

    // enabled false: every statement stays as it is.
    TalNameNarrowing(TalSQLiteDatabase* catalog, bool enabled);

    // names/exts: the kinds the patterns are matched against (exts unused when
    // extPattern is empty); idColumn: the statement's column the ids are of.
    // anyOrder: the statement's order of rows is ours to choose.
    Outcome Narrow(TalSearchStatement& statement, std::int32_t volumeId, TalNameIndex::Kind names,
                   const std::string& namePattern, TalNameIndex::Kind exts,
                   const std::string& extPattern, const std::string& idColumn,
                   bool anyOrder = false);

  private:
    TalSQLiteDatabase* _m_Catalog;
    bool _m_Enabled;
    std::int32_t _m_CheckedVolume = -1;
    bool _m_Current = false;
};
