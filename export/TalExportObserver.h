#pragma once

// How a running export learns of "Stop" and lets the windows respond: the
// window answers from its Stop button and processes pending events, a
// headless caller from its own signal.
class TalExportObserver
{
  public:
    virtual ~TalExportObserver() = default;
    virtual bool StopRequested() = 0;
    // Called after each folder.
    virtual void ProcessMessages() = 0;
};
