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
    virtual ~TalScanObserver() = default;

    // The walk is about to begin: from here to ImportFinished only "Stop" may act.
    virtual void ImportStarted() {}
    virtual void ImportFinished() {}
    virtual void SetProgressMaximum(std::int32_t maximum) { (void)maximum; }
    virtual void SetProgressPosition(std::int32_t position) { (void)position; }
    virtual void StepProgress() {}
    virtual void SetStatusText(const std::string& text) { (void)text; }
    virtual void ProcessEvents() {}
};
