#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;

// Hands the key presses and releases of the widgets it watches (as their
// event filter) to a function; a press the function returns true for goes
// no further.
class TalKeyWatcher : public QObject
{
  public:
    TalKeyWatcher(QObject* parent, std::function<bool(const QKeyEvent&)> onKey);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<bool(const QKeyEvent&)> _m_OnKey;
};
