#pragma once

#include "import/TalScanObserver.h"

#include <functional>
#include <string>
#include <vector>

// Keeps what an import showed and lets a test act at each event pass (for
// example press "Stop" after a number of them).
class RecordingObserver : public TalScanObserver
{
  public:
    void ImportStarted() override { ++Started; }
    void ImportFinished() override { ++Finished; }
    void SetProgressMaximum(std::int32_t maximum) override { Maximum = maximum; }
    void SetProgressPosition(std::int32_t position) override { Position = position; }
    void StepProgress() override
    {
        ++Position;
        ++Steps;
    }
    void SetStatusText(const std::string& text) override { Statuses.push_back(text); }
    void ProcessEvents() override
    {
        ++EventPasses;
        if (OnEvents)
            OnEvents();
    }

    int Started = 0;
    int Finished = 0;
    std::int32_t Maximum = -1;
    std::int32_t Position = -1;
    int Steps = 0;
    int EventPasses = 0;
    std::vector<std::string> Statuses;
    std::function<void()> OnEvents;
};
