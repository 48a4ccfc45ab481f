#pragma once

#include "export/TalExportOptions.h"
#include "export/TalExportSource.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

class TalExportObserver;
class TalExportOutput;
class TalSQLiteDatabase;

// What every writer is given: the connections (not owned), the exported
// volume and folder (0: the whole volume), the options, the display format
// of dates, and who answers Stop (may be null).
struct TalExportJob
{
    TalSQLiteDatabase* Catalog = nullptr;
    TalSQLiteDatabase* Master = nullptr;
    std::int32_t VolumeId = -1;
    std::int32_t FolderId = -1;
    TalExportOptions Options;
    std::string DateTimeFormat;
    TalExportObserver* Observer = nullptr;
};

// The part the four formats share: the rows, Stop, and the walk's guard.
class TalExportWriter
{
  public:
    explicit TalExportWriter(const TalExportJob& job);
    virtual ~TalExportWriter() = default;
    TalExportWriter(const TalExportWriter&) = delete;
    TalExportWriter& operator=(const TalExportWriter&) = delete;

    // Writes the whole output. False after a failure, whose message has been
    // shown (ShowError); a stopped export is no failure.
    virtual bool Write() = 0;

    // The framed banner at the top of the text and XML outputs (seven lines).
    static std::vector<std::string> BannerLines();

  protected:
    // Runs body and flushes out; on a failure shows it and keeps in out what
    // was written before it. False after a failure.
    static bool WriteFlushed(TalExportOutput& out, const std::function<void()>& body);
    bool StopRequested() const;
    // Called when a folder's walk is over: lets Stop and the wait window respond.
    void FolderDone();
    // False for a folder already walked in this export: a catalog whose
    // folders point back at themselves would otherwise be walked for ever.
    bool Enter(std::int32_t folderId);

    const TalExportJob _m_Job;
    const TalExportOptions& _m_Options;
    TalExportSource _m_Source;

  private:
    std::unordered_set<std::int32_t> _m_Walked;
};
