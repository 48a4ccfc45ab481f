#pragma once

#include "catalog/TalSearchCriteria.h"
#include "search/TalSearchResult.h"
#include "storage/TalSQLiteDatabase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TalNameNarrowing;

// Where results go while a search runs, and how it learns of "Stop".
class TalSearchObserver
{
  public:
    virtual ~TalSearchObserver() = default;
    // Called for each row found, through TakeResult.
    virtual void OnResult(const TalSearchResult& result) = 0;
    // The row handed over, for an observer that keeps the rows (no copy); a
    // window adds it to its list and now and then processes pending events.
    virtual void TakeResult(TalSearchResult&& result) { OnResult(result); }
    virtual bool StopRequested() = 0;
    // Whether OnProgress is wanted: it costs a count of each volume's rows.
    virtual bool WantsProgress() const { return false; }
    // The share of the rows to read that has been read, 0 to 1: after each row
    // found and each statement.
    virtual void OnProgress(double /*done*/) {}
};

// Runs a search over the catalog open on a connection, volume by volume, in
// one read transaction. Refused criteria and SQL failures raise TalException;
// after an SQL failure the transaction is rolled back.
class TalSearch
{
  public:
    struct Counts
    {
        int folders = 0;
        int files = 0;
        bool stopped = false;
    };

    // progress runs every 50 steps of a statement (null: none).
    explicit TalSearch(TalSQLiteDatabase* catalog,
                       TalSQLiteDatabase::ProgressRoutine progress = nullptr);

    Counts Run(const TalSearchCriteria& criteria, TalSearchObserver& observer);

    // Whether the name index (TalNameIndex) narrows the statements where it is
    // current; on by default. The rows found are the same either way.
    void SetNameIndex(bool use) { _m_UseNameIndex = use; }
    // Whether the names of archive entries are searched too (off by default).
    void SetArchives(bool search) { _m_Archives = search; }

    // The status text for the numbers found.
    static std::string CountsText(int folders, int files);

    // The ids of the folders from the top of the volume down to parentId, read
    // from the catalog; empty optional when a level is missing or the chain loops.
    static std::optional<std::vector<std::int32_t>>
    FolderChain(TalSQLiteDatabase* catalog, std::int32_t volumeId, std::int32_t parentId);

  private:
    // The matching entries of the volume's archives, counted as folders and files.
    void SearchArchives(const TalSearchCriteria& criteria, std::int32_t volumeId,
                        const std::string& volumeName, const std::string& volumePath,
                        const std::string& folderPath, const std::string& folderName,
                        TalNameNarrowing& narrowing, TalSearchObserver& observer, Counts& counts);

    TalSQLiteDatabase* _m_Catalog;
    TalSQLiteDatabase::ProgressRoutine _m_Progress;
    bool _m_UseNameIndex = true;
    bool _m_Archives = false;
};
