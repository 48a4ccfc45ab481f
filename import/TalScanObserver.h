#pragma once

#include <cstdint>
#include <string>

// How an import reaches whoever shows it (the add-volume window, the command
// line, a test): progress, the status line, and the moments when pending
// events may run, a click on "Stop" among them. Every call comes from the
// thread that runs the import.
class TalScanObserver
{
  public:
    // The parts of an import, in the order they begin. Counting and recording
    // overlap in a large tree: its rows are written while it is still counted,
    // and the maximum of the progress comes when the count ends.
    enum class Phase
    {
        Counting,   // the tree is counted; the status line says how far
        Recording,  // a row per folder and file: StepProgress of SetProgressMaximum
        Describing, // pictures and movies still described after the walk
        Checksums   // files still read for their checksums after the walk
    };

    virtual ~TalScanObserver() = default;

    // The walk is about to begin: from here to ImportFinished only "Stop" may act.
    virtual void ImportStarted() {}
    virtual void ImportFinished() {}
    virtual void BeginPhase(Phase phase) { (void)phase; }
    virtual void SetProgressMaximum(std::int32_t maximum) { (void)maximum; }
    virtual void SetProgressPosition(std::int32_t position) { (void)position; }
    virtual void StepProgress() {}
    // The progress of the describing or checksum phase: done of total
    // pictures and movies, or bytes.
    virtual void SetPhaseProgress(std::int64_t done, std::int64_t total)
    {
        (void)done;
        (void)total;
    }
    virtual void SetStatusText(const std::string& text) { (void)text; }
    // Called after every entry; an observer that shows a window decides how
    // often its events really run.
    virtual void ProcessEvents() {}
};
