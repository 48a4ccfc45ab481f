#pragma once

// The wait window as long work sees it: shown only when the work outlasts a
// short delay, hidden when the work ends. Lets plain classes drive it without
// knowing any window.
class TalWaitIndicator
{
  public:
    virtual ~TalWaitIndicator() = default;
    virtual void ShowWaitWindow() = 0;
    virtual void HideWaitWindow() = 0;
};
