#pragma once

#include <QObject>
#include <functional>

// Calls back whenever a widget it watches (as its event filter) changes size.
class TalResizeWatcher : public QObject
{
  public:
    TalResizeWatcher(QObject* parent, std::function<void()> onResize);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void()> _m_OnResize;
};
